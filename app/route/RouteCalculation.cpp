/*
 * Takes a route calculation from the request to a shown result. CalculateRoute refuses points at
 * sea, clears earlier results, copies the trip and the selected vehicle into the result, sets the
 * engine up only when NetworkReady reads zero, and runs the route list. A RouteCalculated of -1
 * then builds the summary and updates the screen, and 0 clears everything again.
 * RecalculateRouteQuietly repeats the core of this for the alternative-route search and adds that
 * search's closures. ComputeRouteSummary fixes the order in which the result's parts are derived.
 */
#include "app/route/RouteCalculation.h"

#include <QDate>
#include <cmath>
#include <filesystem>

#include "app/core/CoreSettings.h"
#include "app/core/RecordIO.h"
#include "app/map/RenderingRoads.h"
#include "app/route/EngineSetup.h"
#include "app/route/ItineraryBuilder.h"
#include "app/route/NomSections.h"
#include "app/route/RecommendedStops.h"
#include "app/route/ResultTexts.h"
#include "app/route/RoadClosures.h"
#include "app/route/RouteLand.h"
#include "app/route/RouteListRows.h"
#include "app/route/RouteListRun.h"
#include "app/route/RouteReset.h"
#include "app/route/RouteSummary.h"
#include "app/route/TripCosts.h"

namespace RouteCalculation {
namespace {

// Sets the engine up from the network files and closes what the result asks closed; with
// sctClosures, the alternative-route search's closures too.
void PrepareEngine(RouteContext& c, bool sctClosures) {
  // Both set-up calls, for slots 0 and 1, come before any closure is applied.
  EngineSetup::SetupRoutingEngine(c, 0);
  EngineSetup::SetupRoutingEngine(c, 1);
  RoadClosures::ApplyTripClosures(c);
  if (sctClosures) RoadClosures::ApplySctClosures(c);
  // Ferries are closed link by link through CloseLinkAtPoint; progress is shown and DoEvents keeps
  // the window responsive during the pass.
  if (c.route.result.Options[OptAvoidFerries] == 1.0f) {
    c.Step("CloseFerries", [&] {
      RenderingRoads::CloseFerries(
          c.map, [&c](double lon, double lat) { RoadClosures::CloseLinkAtPoint(c, lon, lat); },
          [&c](int min, int max, int value, const std::string& caption) {
            c.ui.ShowProgress(min, max, value, QString::fromStdString(caption));
          },
          [&c] { c.ui.DoEvents(); });
    });
  }
}

bool EngineNeedsSetup(const RoutePlanning& r) { return r.NetworkReady.toDouble() == 0; }

}  // namespace

const VehicleProfile* SelectedVehicle(RouteContext& c) {
  // The grid's text is parsed and then rounded to the nearest integer, so 2.6 selects vehicle 3. A
  // text that is not a number, or an index outside the vehicles list, gives nullptr.
  auto v = CoreSettings::NumericValue(c.ui.SelectedVehicleIndex());
  if (!v) return nullptr;
  const double index = std::nearbyint(*v);
  if (index < 0 || index >= static_cast<double>(c.vehicles.size())) return nullptr;
  return &c.vehicles[static_cast<size_t>(index)];
}

void CopyTripIntoResult(RouteContext& c) {
  const TripRequest& t = c.route.trip;
  RouteResult& r = c.route.result;
  // With no valid selection the result keeps the vehicle it already held.
  if (const VehicleProfile* v = SelectedVehicle(c)) r.Vehicle = *v;
  r.OriginPoint = {t.OriginLon, t.OriginLat};
  r.OriginStayMinutes = t.OriginStayMinutes;
  r.OriginLoad = t.OriginLoad;
  r.OriginUnload = t.OriginUnload;
  r.OriginComment = t.OriginComment;
  r.OriginName = t.OriginName;
  Trip::CopyStops(t, r);
  r.DestinationPoint = {t.DestinationLon, t.DestinationLat};
  r.DestinationStayMinutes = t.DestinationStayMinutes;
  r.DestinationLoad = t.DestinationLoad;
  r.DestinationUnload = t.DestinationUnload;
  r.DestinationComment = t.DestinationComment;
  r.DestinationName = t.DestinationName;
  r.Options[OptAvoidTolls] = t.AvoidTolls;
  r.Options[OptAvoidFerries] = t.AvoidFerries;
  r.Options[OptOptimiseStopOrder] = t.OptimiseStopOrder;
  r.Options[OptTruckRouting] = t.TruckRouting;
  r.Options[OptNomOptimisation] = t.NomOptimisation;
  r.Options[OptSpeedStep] = t.SpeedStep;
  // A stop-order option other than 0 or 1 leaves StopOrderMode unchanged.
  if (r.Options[OptOptimiseStopOrder] == 1.0f) r.StopOrderMode = kStopOrderOptimised;
  else if (r.Options[OptOptimiseStopOrder] == 0.0f) r.StopOrderMode = kStopOrderKept;
  r.ClosurePoints = t.ClosurePoints;
}

void ComputeRouteSummary(RouteContext& c) {
  const std::filesystem::path dataFolder = c.app.core.DataFolder.toStdString();
  RoutePlanning& route = c.route;
  RouteResult& r = route.result;
  const Preferences& prefs = c.app.core.prefs;
  // Only a preference of exactly 1 turns rest or fuel stops on; the same two flags also steer the
  // times and the costs below.
  const bool rests = prefs[CoreSettings::RestStops] == 1, fuel = prefs[CoreSettings::FuelStops] == 1;
  const TollTariffs::TollTable noTolls;
  // Without loaded tolls an empty table is passed in, so no toll lookup finds a tariff.
  const TollTariffs::TollTable& tolls = route.Tolls ? *route.Tolls : noTolls;
  const PlaceNames places = MapPlaceNames(c.map);
  // Zeroed before the steps that set it and read it.
  route.OffRoadMinutes = 0;
  c.Step("TotalKmText", [&] { r.TotalKmText = ResultTexts::DistanceText(r.TotalKm); });
  c.Step("LoadedKm", [&] { RouteSummary::SplitLoadedKm(r, TripCosts::LoadedDistance(r)); });
  c.Step("ReadRouteSegments", [&] { RouteListRows::ReadRouteSegments(dataFolder, r, route.RouteSegments); });
  c.Step("BuildNomSections", [&] {
    NomSections::BuildNomSections(route.RouteSegments, r, c.app.core.NomSectionCatalog, c.app.core.VehicleClassTable,
                                  places, route.NomSections);
  });
  c.Step("BuildDirections", [&] {
    Itinerary::BuildDirections(dataFolder, {r, route.RouteAlerts, tolls, places, c.app.core.VehicleClassTable});
  });
  // Runs after BuildDirections because the legs are added to the items it built, and before the
  // rest and fuel stops are inserted along those items.
  c.Step("AddOffRoadLegs", [&] { route.OffRoadMinutes = RecommendedStops::AddOffRoadLegs(r); });
  c.Step("TollCostTotal", [&] {
    // An empty total means the tolls could not be priced: the cost becomes 0 and the text says it
    // was not priced.
    auto total = TollTariffs::TollCostTotal(r.Itinerary, tolls, route.PendingTollEntry, r.RouteCalculated == -1,
                                            r.Vehicle, prefs[CoreSettings::TollVat]);
    r.CostTolls = total.value_or(0);
    r.CostTexts[CostTollsText] = total ? ResultTexts::MoneyText(*total) : TollTariffs::kTollNotPriced;
  });
  if (rests) c.Step("InsertRestStops", [&] { RecommendedStops::InsertRestStops(r); });
  if (fuel) c.Step("InsertFuelStops", [&] { RecommendedStops::InsertFuelStops(r); });
  // Placement runs whatever the preferences say, after both insertions, so that every inserted
  // stop gets its point on the line.
  c.Step("PlaceRecommendedStops", [&] { RecommendedStops::PlaceRecommendedStops(r); });
  c.Step("TitleAndCounts", [&] {
    const QDate today = QDate::currentDate();
    // The result is dated today, as a serial date number.
    RouteSummary::TitleAndCounts(r, RecordIO::DateToSerial(today.year(), today.month(), today.day()), rests, fuel);
  });
  c.Step("Times", [&] { RouteSummary::Times(r, route.OffRoadMinutes, rests, fuel); });
  RouteSummary::MarkTollVat(r, prefs[CoreSettings::TollVat]);
  // Costs come last, once every distance, time and toll figure above has been set.
  c.Step("Costs", [&] { TripCosts::ComputeCosts(r, rests); });
}

void CalculateRoute(RouteContext& c, uint8_t zoom) {
  CoreState& core = c.app.core;
  RoutePlanning& route = c.route;
  RouteResult& r = route.result;
  // A point at sea would reach the roads by a straight leg over open water: nothing is
  // calculated and the held result stays as it is.
  QString atSea;
  c.Step("RoutePointsOnLand", [&] { atSea = RouteLand::PointAtSeaMessage(c.map, route.trip); });
  if (!atSea.isEmpty()) {
    c.Step("Message", [&] { c.app.boxes->Message(atSea); });
    return;
  }
  // The counter grows on every attempt that passes the sea check, whether it succeeds or not.
  ++core.counters.Routes;
  // With fitting turned off in the preferences, zoom is forced to 0 and the view is kept.
  if (core.prefs[CoreSettings::FitRoute] == 0) zoom = 0;
  c.Step("UnloadResultWindows", [&] { c.ui.UnloadResultWindows(); });
  c.Step("LockMainWindow", [&] { c.ui.LockMainWindow(); });
  c.Step("ShowProgress", [&] { c.ui.ShowProgress(0, 100, 0, QStringLiteral("Calculando ruta...")); });
  c.Step("DoEvents", [&] { c.ui.DoEvents(); });
  c.Step("LeaveCloseRoadMode", [&] { c.ui.LeaveCloseRoadMode(); });
  route.PendingTollEntry.clear();
  RouteReset::ClearRouteResults(c);
  c.Step("CopyTripIntoResult", [&] { CopyTripIntoResult(c); });
  if (EngineNeedsSetup(route)) PrepareEngine(c, false);
  // The outcome is read from RouteCalculated: -1 leads to the summary and display, 0 to the
  // clean-up below, and any other value to neither.
  RouteListRun::RunRouteList(c, 0);

  if (r.RouteCalculated == -1) {
    ComputeRouteSummary(c);
    c.Step("ShowRouteResults", [&] { c.ui.ShowRouteResults(); });
    if (core.prefs[CoreSettings::SwitchTabs] == 1) c.Step("SelectTab", [&] { c.ui.SelectTab(1); });
    UpdateRouteButtons(c);
    // With NOM-012 optimisation the view is left alone even when zoom is 1.
    if (zoom == 1 && route.trip.NomOptimisation == 0) {
      c.Step("ZoomToRoute", [&] { ZoomToRoute(c); });
    }
    c.Step("PaintMap", [&] { c.ui.PaintMap(); });
    c.Step("HideProgress", [&] { c.ui.HideProgress(); });
    c.Step("UnlockMainWindow", [&] { c.ui.UnlockMainWindow(); });
    route.RouteDirty = 1;
    // The tutorial only moves forward; a step already past 7 is kept.
    if (core.WizardStep <= 7) {
      core.WizardStep = 7;
      c.Step("ShowWizard", [&] { c.ui.ShowWizard(); });
    }
    if (route.trip.NomOptimisation == 1) {
      c.Step("PopulateSCTList", [&] { c.ui.PopulateSCTList(); });
      c.Step("SCTRemoveNC", [&] { c.ui.SCTRemoveNC(); });
      int32_t rows = 0;
      c.Step("GridSCTRows", [&] { rows = c.ui.GridSCTRows(); });
      // The optimisation starts only when at least two rows remain in the grid after the removal.
      if (rows >= 2) c.Step("BtnOptimize_Click", [&] { c.ui.BtnOptimize_Click(); });
    }
  }
  // Success (-1) and any other value but 0 end here.
  if (r.RouteCalculated != 0) return;
  // The route list failed, or the alternative-route search found no route.
  RouteReset::ClearRouteResults(c);
  c.Step("PaintMap", [&] { c.ui.PaintMap(); });
  c.Step("UnlockMainWindow", [&] { c.ui.UnlockMainWindow(); });
  c.Step("HideProgress", [&] { c.ui.HideProgress(); });
  route.RouteDirty = 0;
}

void RecalculateRouteQuietly(RouteContext& c) {
  c.route.PendingTollEntry.clear();
  // Reset first, so only a run that sets -1 leads to the summary.
  c.route.result.RouteCalculated = 0;
  // Passing true also applies the alternative-route search's own closures when the engine is set
  // up.
  if (EngineNeedsSetup(c.route)) PrepareEngine(c, true);
  RouteListRun::RunRouteList(c, 1);
  if (c.route.result.RouteCalculated == -1) ComputeRouteSummary(c);
}

void ZoomToRoute(RouteContext& c) {
  const RouteResult& r = c.route.result;
  std::vector<MapView::RoutePolyline> lines;
  // Each route piece becomes one polyline of its longitudes and latitudes.
  for (const RoutePiece& p : r.RoutePieces) lines.push_back({p.Lons, p.Lats});
  MapView::ZoomToRoute(c.map.view, c.map.map, lines, r.OriginPoint.Lon, r.OriginPoint.Lat, r.DestinationPoint.Lon,
                       r.DestinationPoint.Lat);
}

void UpdateRouteButtons(RouteContext& c) {
  const TripRequest& t = c.route.trip;
  RouteButtons b;
  b.originSet = t.OriginLon != 0;
  b.destinationSet = t.DestinationLon != 0;
  b.canCalculate = b.originSet && b.destinationSet;
  // Values other than -1 and 0 leave routeHeld at its default.
  if (c.route.result.RouteCalculated == -1) b.routeHeld = true;
  if (c.route.result.RouteCalculated == 0) b.routeHeld = false;
  c.Step("ShowRouteButtons", [&] { c.ui.ShowRouteButtons(b); });
  // The tutorial moves to step 5 only if it is not already past it.
  if (b.canCalculate && c.app.core.WizardStep <= 5) {
    c.app.core.WizardStep = 5;
    c.Step("ShowWizard", [&] { c.ui.ShowWizard(); });
  }
}

}  // namespace RouteCalculation
