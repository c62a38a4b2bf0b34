// The main window's pictures, drawn by code: the toolbar icons, the two map legends, the
// driving-speed chart, the export buttons, the tutorial's pointer and the close-road cursor.
#pragma once
#include <QCursor>
#include <QIcon>
#include <QPixmap>

namespace FmainPictures {

// Toolbar button `Tool(index)`: 4 new, 11 open, 10 save, 2 search, 1 whole country, 5 zoom in,
// 6 zoom out, 7 satellite image; 32 x 32 pixels.
QIcon ToolIcon(int index);

// Legend of the ordinary map (road classes, toll booths, ferries) and of the NOM-012 network.
QPixmap RoadLegend();
QPixmap NomLegend();

// The driving-speed classes: km/h of each road class at each position of the speed slider.
QPixmap SpeedChart(int width, int height);

// The results tab's export buttons: 't' text, 'x' Excel, 'p' PDF; 24 x 24 pixels.
QIcon ExportIcon(char kind);

// The hand that points at what a tutorial step explains.
QPixmap WizardPointer();

// The map's cursor while the next click closes or opens a road.
QCursor CloseRoadCursor();

}  // namespace FmainPictures
