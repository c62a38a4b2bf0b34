// The NOM-012 alert rows: one per road row of the route list, how each is named and keyed, and
// which rows the alternative-route search must leave open.
#include "app/route/AlertRows.h"

#include <gtest/gtest.h>

#include "app/route/ItineraryBuilder.h"
#include "tests/app/route/ResultsTestSupport.h"

using namespace resultstest;

namespace {

// 4.3 m high: too high everywhere; 15 m long: never too long. 25 units of load make 40 t.
VehicleProfile TallTruck() {
  VehicleProfile v = Truck();
  v.T[45] = 15;
  v.T[0] = 4.3f;
  return v;
}

PlaceNames InSonora() {
  PlaceNames p;
  // The state is "Sonora" only west of longitude -105. The alert point used below, -109.5, falls
  // there, which is why the unnamed rows end in "en Sonora".
  p.state = [](float lon, float) { return std::string(lon < -105 ? "Sonora" : ""); };
  return p;
}

}  // namespace

// Each case passes one road row, a load and a piece index to AddAlertRow, then checks the single
// row it appends.
TEST(AlertRows, EachRowIsNamedKeyedAndKeptOpenByItsKind) {
  struct Case {
    const char* what;
    AlertRows::RoadRow row;
    double load;
    int32_t piece;
    std::string name, key, alert, route;
    int16_t keepOpen;
  };
  // Reading the table: the key is the upper-cased name, then " - ", then the category. The route
  // text "-" becomes "SN". A load of 25 on class B, or 30 on class ET, adds "Peso bruto excedido".
  // Class N.C. adds "Carretera no clasificada" except at booths, borders, ramps and ferries.
  // KeepOpen is 1 for piece 0 even when the road is too heavy, but 0 for the same road on piece 3.
  const Case cases[] = {
      {"first road of the route", {"Méx 15", 0, "B", 2, "15", 10}, 25, 0, "Méx 15", "MÉX 15 - B",
       "Peso bruto excedido|Altura vehicular excedida", "15", 1},
      {"a later road with weight and height", {"Méx 15", 0, "B", 2, "-", 10}, 25, 3, "Méx 15", "MÉX 15 - B",
       "Peso bruto excedido|Altura vehicular excedida", "SN", 0},
      {"height only", {"Méx 15", 0, "B", 2, "", 10}, 0, 3, "Méx 15", "MÉX 15 - B", "Altura vehicular excedida", "", 1},
      {"class ET with an alert", {"Méx 15D", 0, "ET", 1, "15D", 10}, 30, 3, "Méx 15D", "MÉX 15D - ET",
       "Peso bruto excedido|Altura vehicular excedida", "15D", 1},
      {"class A", {"Uno", 0, "A", 2, "", 1}, 0, 3, "Uno", "UNO - A", "Altura vehicular excedida", "", 1},
      {"toll booth", {"Caseta Palmillas", 4, "N.C.", 8, "57D", 0.1}, 0, 3, "Caseta", "CASETA - N.C.", "", "57D", 1},
      {"border", {"Garita", 7, "N.C.", 6, "", 0.1}, 0, 3, "Frontera", "FRONTERA - N.C.", "", "", 1},
      {"ramp", {"", 0, "ET", 7, "", 0.3}, 0, 3, "Rampa", "RAMPA - ET", "", "", 1},
      {"ferry without a name", {"", 8, "N.C.", 9, "", 80}, 0, 3, "Ferry", "FERRY - N.C.", "", "", 1},
      {"unnamed motorway", {"", 0, "N.C.", 1, "", 10}, 0, 3, "Autopista en Sonora", "AUTOPISTA EN SONORA - N.C.",
       "Carretera no clasificada", "", 1},
      {"unnamed track", {"", 0, "N.C.", 5, "", 10}, 0, 3, "Camino en Sonora", "CAMINO EN SONORA - N.C.",
       "Carretera no clasificada", "", 0},
      {"unnamed road of another kind", {"", 0, "D", 0, "", 10}, 0, 3, "", " - D", "Altura vehicular excedida", "",
       1},
      {"street", {"", 6, "N.C.", 0, "", 1}, 0, 3, "Calle en ", "CALLE EN  - N.C.", "Carretera no clasificada", "",
       0},
      {"named street", {"Juárez", 6, "N.C.", 4, "", 1}, 0, 3, "Calle en Juárez", "CALLE EN JUÁREZ - N.C.",
       "Carretera no clasificada", "", 0},
      {"a road too heavy and too tall", {"Méx 15", 0, "B", 2, "15", 10}, 25, 3, "Méx 15", "MÉX 15 - B",
       "Peso bruto excedido|Altura vehicular excedida", "15", 0},
      {"a named toll booth", {"Caseta Palmillas", 4, "N.C.", 8, "57D", 0.1}, 0, 3, "Caseta",
       "CASETA - N.C.", "", "57D", 1},
  };
  // Every piece runs through (-110,29), (-109,30) and (-100,31). The middle of its first segment
  // is ((-110-109)/2, (29+30)/2) = (-109.5, 29.5), whichever piece index is used.
  const std::vector<RoutePiece> pieces(4, RoutePiece{{-110, -109, -100}, {29, 30, 31}, 0, false});
  const VehicleProfile truck = TallTruck();
  const NomTable::VehicleClassTable classes = Classes();
  const PlaceNames places = InSonora();
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    // The list already holds element 0, so the one new row must land at index 1.
    std::vector<RouteAlert> alerts(1);
    AlertRows::AddAlertRow(alerts, {pieces, truck, classes, places}, k.row, k.load, k.piece);
    ASSERT_EQ(alerts.size(), 2u);
    const RouteAlert& a = alerts[1];
    EXPECT_EQ(a.Name, k.name);
    EXPECT_EQ(a.GroupKey, k.key);
    EXPECT_EQ(a.AlertText, k.alert);
    EXPECT_EQ(a.RouteNumber, k.route);
    EXPECT_EQ(a.KeepOpen, k.keepOpen);
    // KindCodeText is the decimal text of the kind code, so kind 4 gives "4".
    EXPECT_EQ(a.KindCodeText, std::to_string(k.row.kindCode));
    EXPECT_EQ(a.RoadCategory, k.row.category);
    EXPECT_EQ(a.Km, static_cast<float>(k.row.km));
    EXPECT_EQ(a.Load, k.load);
    EXPECT_EQ(a.Reserved, "");
    EXPECT_EQ(a.Lon, -109.5f);  // the middle of the piece's first segment
    EXPECT_EQ(a.Lat, 29.5f);
  }
  // Without a state the motorway is "Autopista en " alone; a row beyond the route line has no point.
  std::vector<RouteAlert> alerts(1);
  AlertRows::AddAlertRow(alerts, {pieces, truck, classes, PlaceNames{}}, {"", 0, "N.C.", 1, "", 10}, 0, 9);
  EXPECT_EQ(alerts[1].Name, "Autopista en ");
  EXPECT_EQ(alerts[1].Lon, 0);
}

// The list has two legs joined at the stop via. The alert rows are checked for name, key, which
// rows stay open, load on board, km and point.
TEST(AlertRows, OneRowPerRoadRowOfTheRouteList) {
  RouteResult r;
  r.Vehicle = TallTruck();
  r.OriginLoad = 25;
  // Stop 1 lies at (-108,29), where "Tres", the first road after the stop via, begins.
  r.StopPoints = {{}, {-108, 29}};
  // Unloading 5 at stop 1 brings the load from 25 to 20 for the two roads of the second leg.
  r.StopUnloads = {0, 5};
  std::vector<RouteAlert> alerts;
  const TollTariffs::TollTable tolls;
  const PlaceNames places = InSonora();
  const NomTable::VehicleClassTable classes = Classes();
  RouteList list;
  // Via 1 is the origin, via 2 the stop and via 3 the destination. The first number after each
  // road text becomes that row's Km, giving 10, 20, 30 and 40.
  list.Via(1, 0, -1)
      .Road(RoadText("Uno", 0, "B", -1, 2), 10, 10, {-110, 29})
      .Road(RoadText("Dos", 0, "B", -1, 2), 20, 10, {-109, 29})
      .Via(2, 0)
      .Road(RoadText("Tres", 0, "B", -1, 2), 30, 10, {-108, 29})
      .Road(RoadText("Cuatro", 0, "D", -1, 2), 40, 10, {-107, 29})
      .Via(3, 0, -3);
  // The pieces come from the same list, so each road row's piece index matches its piece.
  r.RoutePieces = list.pieces;
  Itinerary::BuildDirectionsFromText(list.text, {r, alerts, tolls, places, classes});
  // The list started empty: the builder adds the blank element 0 and one row for each of the four
  // road rows, and the via rows add none.
  ASSERT_EQ(alerts.size(), 5u);
  EXPECT_EQ(alerts[0], RouteAlert{});
  const std::vector<std::string> names = {"Uno", "Dos", "Tres", "Cuatro"};
  // A road's key is its name and class on every leg: the alerts list joins the legs.
  const std::vector<std::string> keys = {"UNO - B", "DOS - B", "TRES - B", "CUATRO - D"};
  const std::vector<int16_t> keepOpen = {1, 0, 0, 1};  // the first and the last road rows
  const std::vector<double> loads = {25, 25, 20, 20};
  for (size_t i = 1; i <= 4; ++i) {
    EXPECT_EQ(alerts[i].Name, names[i - 1]) << i;
    EXPECT_EQ(alerts[i].GroupKey, keys[i - 1]) << i;
    EXPECT_EQ(alerts[i].KeepOpen, keepOpen[i - 1]) << i;
    EXPECT_EQ(alerts[i].Load, loads[i - 1]) << i;
    EXPECT_EQ(alerts[i].Km, 10.0f * static_cast<float>(i)) << i;
    // Each alert point lies one degree east of the one before it: -109.95, -108.95, -107.95 and
    // -106.95.
    EXPECT_FLOAT_EQ(alerts[i].Lon, -110.95f + static_cast<float>(i)) << i;
    EXPECT_EQ(alerts[i].AlertText, "Peso bruto excedido|Altura vehicular excedida") << i;
  }

  // A route list without road rows leaves element 0 alone, never marked.
  RouteList bare;
  bare.Via(1, 0, -1).Via(2, 0, -3);
  // The list still held five rows from the first build. It now holds only the blank element 0, so
  // every build starts the list afresh.
  Itinerary::BuildDirectionsFromText(bare.text, {r, alerts, tolls, places, classes});
  EXPECT_EQ(alerts, std::vector<RouteAlert>(1));
}
