/*
 * Gives the PDF report its pictures from the running program: the vehicle class picture, the class
 * caption, item icons, the elevation chart and, through RenderRouteMap, the map at a requested
 * size. RenderRouteMap borrows the live map state, redraws it fitted to the route, then puts back
 * the view, size, drawers and screen picture.
 */
#include "app/reports/ui/ProgramReportHost.h"

#include <QPainter>
#include <cmath>
#include <vector>

#include "app/core/CoreSettings.h"
#include "app/core/NomTable.h"
#include "app/map/Contours.h"
#include "app/map/MapPaint.h"
#include "app/places/MyLocations.h"
#include "app/route/ui/RouteDrawing.h"
#include "app/vehicles/ui/VehicleClasses.h"
#include "app/views/ElevationProfile.h"
#include "app/views/ItemIcons.h"

namespace {

int ClassRow(const RouteResult& r) { return NomTable::ClassRowOf(r.Vehicle.T[43]); }

}  // namespace

QImage RenderRouteMap(App& app, QSize pixels) {
  // Without a map or its Map2 the picture is null.
  if (!app.map || !app.map->Map2) return {};
  MapView::MapState& m = *app.map;
  const RouteResult& r = app.route.result;
  // What the screen shows, put back whatever happens below.
  const MapView::ViewTransform view = m.view;
  const MapView::MapSize size = m.map;
  const int width = m.Map2->PixelWidth(), height = m.Map2->PixelHeight();
  // The info painter is moved out so the report's painting doesn't run it; it is put back and
  // called once the screen map is restored.
  auto paintInfo = std::move(m.options.paintInfo);
  m.options.paintInfo = nullptr;
  // The route line as the main window draws it, also where no window set the drawer.
  auto drawRouteLine = m.options.drawRouteLine;
  // The temporary drawer captures app and m by reference; the saved drawer replaces it before
  // returning.
  if (!m.options.drawRouteLine)
    m.options.drawRouteLine = [&app, &m](int level, platform::gdi::PictureBox& target) {
      RouteDrawing::DrawRouteLine(level, target, app.route.result, m.view);
    };
  QImage picture;
  StepRunner::RunStep(app.skipped, "DrawReportMap", [&] {
    m.Resize(pixels.width(), pixels.height());
    std::vector<MapView::RoutePolyline> lines;
    for (const RoutePiece& p : r.RoutePieces) lines.push_back({p.Lons, p.Lats});
    MapView::ZoomToRoute(m.view, m.map, lines, r.OriginPoint.Lon, r.OriginPoint.Lat, r.DestinationPoint.Lon,
                         r.DestinationPoint.Lat);
    // The held-route state and the result markers both follow RouteCalculated being -1.
    m.options.routeHeld = r.RouteCalculated == -1;
    MapPaint::PaintMap(m);
    platform::gdi::PictureBox target(pixels.width(), pixels.height());
    target.PaintPicture(m.Map2->Image(), 0, 0);
    const auto& prefs = app.core.prefs;
    if (prefs[CoreSettings::ShowPlaces] == 1)
      MyLocations::DrawLocations(app.places.locations, m.view, m.map, target,
                                 prefs[CoreSettings::ShowPlaceNames] == 1 ? 1 : 0);
    const RouteDrawing::MarkerPictures markers = RouteDrawing::MakeMarkerPictures();
    if (r.RouteCalculated == -1) RouteDrawing::DrawResultMarkers(target, r, m.view, markers);
    RouteDrawing::DrawTripMarkers(target, app.route.trip, m.view, markers);
    // copy() detaches the picture from target, which is gone when the step ends; if the step fails
    // picture stays null.
    picture = target.Image().copy();
  });
  // The view is put back before the restore step, so it returns even if that step fails.
  m.view = view;
  StepRunner::RunStep(app.skipped, "RestoreMap", [&] {
    m.Resize(width, height);
    m.map = size;
    m.view = view;
    MapPaint::PaintMap(m);
  });
  m.options.drawRouteLine = std::move(drawRouteLine);
  m.options.paintInfo = std::move(paintInfo);
  if (m.options.paintInfo) StepRunner::RunStep(app.skipped, "PaintInfo", [&] { m.options.paintInfo(); });
  return picture;
}

QImage ProgramReportHost::VehiclePicture() {
  // On white, as the results tab shows it: a bitmap keeps no transparency.
  QImage picture(125, 35, QImage::Format_RGB32);
  picture.fill(Qt::white);
  QPainter p(&picture);
  p.drawPixmap(0, 0, VehicleClasses::Picture(ClassRow(app_.route.result), QSize(125, 35)));
  return picture;
}

std::optional<std::string> ProgramReportHost::VehicleTypeText(int row) {
  if (row < 0 || row >= VehicleClasses::kRows) return std::nullopt;
  return QString::fromUtf8(VehicleClasses::Row(row).pictureKind).trimmed().toStdString();
}

QImage ProgramReportHost::DirectionIcon(int type) { return ItemIcons::ItemTypeIcon(type, 32); }

QImage ProgramReportHost::ProfileChart() {
  const MapView::MapState* map = app_.map.get();
  // Without a map each point's elevation is kUnknownElevation.
  ElevationProfile::Profile profile = ElevationProfile::RouteProfile(app_.route.result, [map](float lon, float lat) {
    return map ? Contours::ElevationAt(*map, lon, lat) : ElevationProfile::kUnknownElevation;
  });
  // The chart's size is kept in twips; dividing by kTwipsPerPixel gives the pixel box.
  platform::gdi::PictureBox box(ElevationProfile::kChartWidth / platform::gdi::kTwipsPerPixel,
                                ElevationProfile::kChartHeight / platform::gdi::kTwipsPerPixel);
  ElevationProfile::DrawProfile(profile, box);
  return box.Image().copy();
}

ProgramPdf::ProgramPdf(App& app, RouteUi& ui)
    : host(app, ui), context{app, app.route, doc, host, app.map ? MapPlaceNames(*app.map) : PlaceNames{}} {}
