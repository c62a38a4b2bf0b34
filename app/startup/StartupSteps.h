// What the start-up and shut-down sequences run of the other subsystems, gathered in one
// table. A step left empty belongs to a subsystem that is not built yet and is skipped; each
// subsystem fills its entries in DefaultStartupSteps() as it arrives.
#pragma once
#include <QString>
#include <functional>

namespace Startup {
struct Session;
}

struct StartupSteps {
  using Step = std::function<void(Startup::Session&)>;
  Step InitGlobals;          // view, colours, zoom bands, balloon, network flag, places, route arrays
  Step LoadTileGrid;
  Step ClearZipCodes;
  Step LoadCities;
  Step LoadBaseMap;
  Step LoadRoads;
  Step LoadPoi;
  Step LoadContours;
  Step DownloadTollTariffs;
  Step ZoomToCountry;        // the country view on the main window's map
  Step PaintMap;
  Step ShowMapPicture;       // the main window's picture shown at the end of start-up
  std::function<void(Startup::Session&, const QString&)> OpenRouteFile;
  Step UnlockMainWindow;
  Step ShowWizard;
  Step ShowNotice;           // the notice window, modal
  Step DeleteTemporaryFiles; // shut-down: the export files in the data folder
};

// The steps of every subsystem built so far.
StartupSteps DefaultStartupSteps();
