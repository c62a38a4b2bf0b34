#include "app/core/StartupSteps.h"

#include "app/context/App.h"
#include "app/core/FormNotice.h"
#include "app/map/Contours.h"
#include "app/map/MapPaint.h"
#include "app/map/MapTiles.h"
#include "app/map/RenderingBaseMap.h"
#include "app/map/RenderingCities.h"
#include "app/map/RenderingPoi.h"
#include "app/map/RenderingRoads.h"
#include "app/mainwindow/Fmain.h"
#include "app/mainwindow/MapPicture.h"

namespace {
std::filesystem::path Install(const App& app) { return app.core.InstallDataFolder.toStdString(); }
std::filesystem::path Data(const App& app) { return app.core.DataFolder.toStdString(); }
}  // namespace

// Entries still empty belong to subsystems not built yet: the rest of the shared-state reset
// (info balloon, network flag, saved places, route arrays), the postal-code table, the toll
// tariffs, unlock and wizard, the route-file opening and the
// temporary export files.
StartupSteps DefaultStartupSteps() {
  StartupSteps s;
  s.InitGlobals = [](App& app) {
    app.map->view = MapView::ViewTransform{};
    app.map->options.countPaint = [&app] { ++app.core.counters.Paints; };
  };
  s.LoadTileGrid = [](App& app) { MapView::LoadTileGrid(Install(app), app.map->grid); };
  s.LoadCities = [](App& app) { RenderingCities::LoadCities(Install(app), *app.map); };
  s.LoadBaseMap = [](App& app) { RenderingBaseMap::LoadBaseMap(Install(app), *app.map); };
  s.LoadRoads = [](App& app) { RenderingRoads::LoadRoads(Data(app), *app.map); };
  s.LoadPoi = [](App& app) { RenderingPoi::LoadPoi(Data(app), *app.map); };
  s.LoadContours = [](App& app) { Contours::LoadContours(Install(app), *app.map); };
  s.ZoomToCountry = [](App& app) { MapView::ZoomToCountry(app.map->view, app.map->map); };
  s.PaintMap = [](App& app) {
    if (app.map->Map2) MapPaint::PaintMap(*app.map);
  };
  s.ShowMapPicture = [](App& app) {
    if (app.mainWindow && !app.mainWindow->centralWidget())
      app.mainWindow->setCentralWidget(new MapPicture(*app.map));
  };
  s.ShowNotice = [](App& app) {
    FormNotice form(app);
    form.exec();
  };
  return s;
}
