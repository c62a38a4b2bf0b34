// Printing the map on a page and exporting the screen map as a BMP picture.
#pragma once
#include <filesystem>
#include <functional>
#include <string>

#include <QImage>

#include "app/map/MapState.h"
#include "platform/printer/Printer.h"

namespace MapPrint {

// What printing needs of the main window.
struct PrintHooks {
  std::function<bool(const std::string& question)> confirm;  // OK/Cancel box titled "Mensaje"
  std::function<void()> lockMainWindow;
  std::function<void()> unlockMainWindow;
  std::function<void()> relayout;  // the resize handler: lays the map out for the window again
  std::function<QImage()> mapPicture;  // the visible map with its overlays (the back buffer when unset)
  std::function<void(bool printed)> done;  // after the page, once the window is back: tells the outcome
};

// The header and footer line: credit, web text and version.
std::string CaptionLine(const std::string& credit, const std::string& webText, const std::string& version);

// The printed map: drawn at 12000 x 16000 twips, placed at (100, 1300) twips below the caption.
inline constexpr double kPrintLeft = 100, kPrintTop = 1300;
inline constexpr double kPrintWidth = 12000, kPrintHeight = 16000;

struct PrintedSize {
  double width = 0, height = 0;
};

// The size the map is placed at on a printable area of pageWidth x pageHeight twips: the drawn
// size, scaled down with its proportions kept when it would run past the right or bottom edge.
PrintedSize FitOnPage(double pageWidth, double pageHeight);

// Prints the current view enlarged to 12000 x 16000 twips below the caption line, scaled down to
// fit the printable page; false when the user cancelled. The screen layout is restored and the map repainted in every case.
bool PrintMap(MapView::MapState& s, platform::printer::Printer& printer, const std::string& caption,
              const PrintHooks& hooks);

// Writes the footer line onto the visible map and saves it as a BMP file; false when it could
// not be written. The caller repaints afterwards to remove the footer.
bool ExportMapPicture(MapView::PictureBox& map, const std::filesystem::path& file, const std::string& caption);

}  // namespace MapPrint
