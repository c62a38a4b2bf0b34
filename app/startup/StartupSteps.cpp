/*
 * Fills the start-up step table with the subsystems built so far. Each entry is a lambda that
 * takes the session, reads the install or data folder from the core state and calls one
 * subsystem's loader or window. The start-up sequence runs the lambdas and skips any left empty.
 */
#include "app/startup/StartupSteps.h"

#include "app/context/App.h"
#include "app/core/ui/FormNotice.h"
#include "app/map/Contours.h"
#include "app/map/MapPaint.h"
#include "app/map/MapTiles.h"
#include "app/map/RenderingBaseMap.h"
#include "app/map/RenderingCities.h"
#include "app/map/RenderingPoi.h"
#include "app/map/RenderingRoads.h"
#include "app/mainwindow/Fmain.h"
#include "app/mainwindow/MapPicture.h"
#include "app/places/RouteFiles.h"
#include "app/places/ui/PlacesDocument.h"
#include "app/route/TollTariffs.h"
#include "app/startup/Startup.h"

namespace {
// The install data folder feeds the tile grid, cities, base map and contours.
std::filesystem::path Install(const App& app) { return app.core.InstallDataFolder.toStdString(); }
// The data folder feeds roads and points of interest.
std::filesystem::path Data(const App& app) { return app.core.DataFolder.toStdString(); }
}  // namespace

// Entries still empty belong to subsystems not built yet: the rest of the shared-state reset
// (info balloon, network flag, saved places, route arrays).
StartupSteps DefaultStartupSteps() {
  using Startup::Session;
  StartupSteps s;
  s.InitGlobals = [](Session& s) {
    App& app = s.app;
    app.map->view = MapView::ViewTransform{};
    // Each map paint adds itself to the usage counters. The lambda holds a reference to app, so
    // app must outlive the map options.
    app.map->options.countPaint = [&app] { ++app.core.counters.Paints; };
  };
  s.LoadTileGrid = [](Session& s) { MapView::LoadTileGrid(Install(s.app), s.app.map->grid); };
  s.ClearZipCodes = [](Session& s) { s.app.places.zipCodes.Clear(); };
  s.LoadCities = [](Session& s) { RenderingCities::LoadCities(Install(s.app), *s.app.map); };
  s.LoadBaseMap = [](Session& s) { RenderingBaseMap::LoadBaseMap(Install(s.app), *s.app.map); };
  s.LoadRoads = [](Session& s) {
    // Roads report progress while they load, moving the splash bar whenever a progress display is
    // registered.
    RenderingRoads::LoadRoads(Data(s.app), *s.app.map, [&app = s.app] {
      if (app.progress) app.progress->Step();
    });
  };
  s.LoadPoi = [](Session& s) { RenderingPoi::LoadPoi(Data(s.app), *s.app.map); };
  s.LoadContours = [](Session& s) { Contours::LoadContours(Install(s.app), *s.app.map); };
  s.DownloadTollTariffs = [](Session& s) { TollTariffs::DownloadTollTariffs(s.app, s.app.tolls); };
  s.ZoomToCountry = [](Session& s) { MapView::ZoomToCountry(s.app.map->view, s.app.map->map); };
  s.PaintMap = [](Session& s) {
    // Skipped while Map2 is empty.
    if (s.app.map->Map2) MapPaint::PaintMap(*s.app.map);
  };
  s.ShowMapPicture = [](Session& s) {
    // The map picture is set only once; a window that already has a central widget keeps it.
    if (s.mainWindow && !s.mainWindow->centralWidget())
      s.mainWindow->setCentralWidget(new MapPicture(*s.app.map));
  };
  s.UnlockMainWindow = [](Session& s) {
    if (s.mainWindow) s.mainWindow->UnlockMainWindow();
  };
  s.ShowWizard = [](Session& s) {
    if (s.mainWindow) s.mainWindow->ShowWizard();
  };
  s.DeleteTemporaryFiles = [](Session& s) { DeleteTemporaryFiles(s.app.core.DataFolder); };
  // Through the main window once it hosts the document; until then the document's data alone.
  s.OpenRouteFile = [](Session& s, const QString& path) {
    // quiet, a default host, is used when the main window is missing or is not a document host.
    MyLocations::DocumentHost quiet;
    auto* window = dynamic_cast<MyLocations::DocumentHost*>(s.mainWindow.get());
    MyLocations::DocumentContext c = Places::DocumentOf(s.app, window ? *window : quiet);
    MyLocations::OpenRouteFile(c, path);
  };
  s.ShowNotice = [](Session& s) {
    FormNotice form(s.app);
    // exec blocks until the notice window closes.
    form.exec();
  };
  return s;
}
