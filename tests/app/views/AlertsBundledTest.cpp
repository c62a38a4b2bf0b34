// The NOM-012 alerts list of a truck trip with stops, calculated on the real engine and the
// bundled data: Veracruz - Villahermosa - Mérida - Cancún, 40 t loaded at Veracruz, with the
// Villahermosa stop put on the first road of the next leg, a few metres or some kilometres in: a
// load delivered leaves no alert after it, and a road stays one row across the stop.
#include <string>
#include <vector>

#include "app/core/NomTable.h"
#include "app/core/TextHelpers.h"
#include "app/vehicles/MyVehicles.h"
#include "app/views/AlertList.h"
#include "tests/app/route/BundledRouteFixture.h"

using namespace bundledtest;

namespace {

const Place kVeracruz{"Veracruz", -96.1342f, 19.1738f};
const Place kVillahermosa{"Villahermosa", -92.9303f, 17.9892f};
const Place kMerida{"Mérida", -89.6237f, 20.9674f};

// A road row of the route list: its leg (the stops before it) and its piece of the route line.
struct LegRow {
  int32_t leg = 0;
  size_t piece = 0;
  std::string name;
};

// The point at a distance along a polyline, between its vertices.
Place AlongPiece(const RoutePiece& p, double km) {
  for (size_t i = 0; i + 1 < p.Lons.size(); ++i) {
    const double step = Km(p.Lons[i], p.Lats[i], p.Lons[i + 1], p.Lats[i + 1]);
    if (km <= step) {
      const auto t = static_cast<float>(km / step);
      return {"Villahermosa", p.Lons[i] + t * (p.Lons[i + 1] - p.Lons[i]), p.Lats[i] + t * (p.Lats[i + 1] - p.Lats[i])};
    }
    km -= step;
  }
  return {"Villahermosa", p.Lons.back(), p.Lats.back()};
}

class BundledAlerts : public BundledRoute {
 protected:
  void SetUp() override {
    BundledRoute::SetUp();
    if (IsSkipped()) return;
    // A T3-S2 of 16 t empty, one tonne a load unit: 46.5 t on class A roads, 38 t on class B.
    VehicleProfile truck = MyVehicles::DefaultVehicle();
    truck.name = "T3-S2";
    auto& T = truck.T;
    T[35] = 3, T[36] = 5, T[43] = 16, T[2] = 1000, T[40] = 16000;
    f.app->vehicles = {MyVehicles::DefaultVehicle(), truck};
    ui.selectedVehicle = "1";
    ASSERT_TRUE(NomTable::LoadNomTable(f.dataFolder(), f.app->core.VehicleClassTable));
  }

  // Calculates the trip with the Villahermosa stop at a point, 40 t loaded at Veracruz and some
  // of it unloaded at the stop.
  const RouteResult& CalculateVia(const Place& stop, double unload) {
    Trip(kVeracruz, kCancun, {stop, kMerida});
    f.route().trip.OriginLoad = 40;
    f.route().trip.StopUnloads[1] = unload;
    return Calculate();
  }

  // The road rows of the route list the engine wrote last, with their legs.
  std::vector<LegRow> LegRows() {
    std::vector<LegRow> rows;
    auto text = RouteListRows::ReadFileText(ui.to);
    if (!text) return rows;
    ItemReader::Reader in(std::move(*text));
    int32_t leg = 0;
    while (auto row = RouteListRows::ReadRow(in)) {
      if (row->Turn == RouteListRows::kTurnFirst || row->Turn == RouteListRows::kTurnLast) continue;
      if (row->IdNumber != 0) {
        ++leg;
        continue;
      }
      auto a = RouteListRows::SplitRoadAttributeText(row->Name);
      rows.push_back({leg, rows.size(), a ? TextHelpers::NormalizePlaceName(a->RoadName) : std::string()});
    }
    return rows;
  }

  // The first road by which the route leaves Villahermosa (one not driven on the way in) and the
  // trip's route pieces, with the stop at the city's point.
  std::pair<std::string, RoutePiece> RoadOutOfVillahermosa() {
    const RouteResult& r = CalculateVia(kVillahermosa, 0);
    const auto rows = LegRows();
    for (const LegRow& row : rows) {
      if (row.leg != 1) continue;
      bool drivenIn = false;
      for (const LegRow& before : rows) drivenIn |= before.leg == 0 && before.name == row.name;
      if (!drivenIn && row.piece < r.RoutePieces.size()) return {row.name, r.RoutePieces[row.piece]};
    }
    return {};
  }

  // Every row of the list stands for its road over every leg: no other row names its road and
  // class, and its kilometres are those of the road's alerted rows, and no other.
  void ExpectEachRowIsItsRoadsAlertedKm(const AlertList::GridSCT& list) {
    const auto& alerts = f.route().RouteAlerts;
    for (const AlertList::AlertRow& row : list.rows) {
      float km = 0;
      for (size_t i = 1; i < alerts.size(); ++i)
        if (!alerts[i].AlertText.empty() && alerts[i].Name == row.name && alerts[i].NomClass == row.nomClass)
          km += alerts[i].Km;
      EXPECT_FLOAT_EQ(row.km, km) << row.name;
      int32_t rows = 0;
      for (const AlertList::AlertRow& other : list.rows) rows += other.name == row.name && other.nomClass == row.nomClass;
      EXPECT_EQ(rows, 1) << row.name;
    }
  }
};

}  // namespace

TEST_F(BundledAlerts, AStopAFewMetresIntoTheNextRoadLeavesNoAlertAfterIt) {
  const auto [road, piece] = RoadOutOfVillahermosa();
  ASSERT_FALSE(road.empty()) << "the route does not leave Villahermosa by a road of its own";
  struct Case {
    const char* what;
    Place stop;
    double unload;
    bool onTheRoad;  // the stop a few metres into the road out
  };
  const Case cases[] = {
      {"at the city's point, all of the load delivered", kVillahermosa, 40, false},
      {"a few metres on, all of the load delivered", AlongPiece(piece, 0.003), 40, true},
      {"a few metres on, the rest within the limit of class A", AlongPiece(piece, 0.003), 10, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_EQ(CalculateVia(c.stop, c.unload).RouteCalculated, -1);
    const auto rows = LegRows();
    const auto& alerts = f.route().RouteAlerts;
    ASSERT_EQ(alerts.size(), rows.size() + 1);
    size_t last = 0;  // the last road row before the stop
    while (last + 1 < rows.size() && rows[last + 1].leg == 0) ++last;
    ASSERT_LT(last + 1, rows.size());
    if (c.onTheRoad) {
      // The route reaches the stop by a few metres of that road, loaded, and goes on along it.
      ASSERT_EQ(rows[last].name, road);
      ASSERT_EQ(rows[last + 1].name, road);
      EXPECT_LT(alerts[last + 1].Km, 0.02f);
      EXPECT_FALSE(alerts[last + 1].AlertText.empty());
      EXPECT_TRUE(alerts[last + 2].AlertText.empty());
    }
    const AlertList::GridSCT list = AlertList::BuildAlertList(alerts, {});
    ASSERT_FALSE(list.Empty());  // the loaded leg has its alerts
    for (const AlertList::AlertRow& row : list.rows) EXPECT_NE(row.name, road) << row.km;
    ExpectEachRowIsItsRoadsAlertedKm(list);
    if (c.unload == 40) {
      // Nothing after Villahermosa: 16 t is within every limit.
      for (size_t i = last + 2; i < alerts.size(); ++i) EXPECT_TRUE(alerts[i].AlertText.empty()) << i;
      for (const AlertList::AlertRow& row : list.rows) EXPECT_LE(row.entry, static_cast<int32_t>(last + 1));
    }
  }
}

TEST_F(BundledAlerts, ARoadOverweightOnBothLegsIsOneRow) {
  const auto [road, piece] = RoadOutOfVillahermosa();
  ASSERT_FALSE(road.empty()) << "the route does not leave Villahermosa by a road of its own";
  ASSERT_GT(PieceKm(piece), 9);
  // 5 km into the road; 35 t delivered of 40 leaves 51 t on board, over the 46.5 t of class A.
  ASSERT_EQ(CalculateVia(AlongPiece(piece, 5), 5).RouteCalculated, -1);
  const AlertList::GridSCT list = AlertList::BuildAlertList(f.route().RouteAlerts, {});
  std::vector<const AlertList::AlertRow*> ofRoad;
  for (const AlertList::AlertRow& row : list.rows)
    if (row.name == road) ofRoad.push_back(&row);
  ASSERT_EQ(ofRoad.size(), 1u);
  EXPECT_NEAR(ofRoad[0]->km, PieceKm(piece), 0.3);
  ExpectEachRowIsItsRoadsAlertedKm(list);
}
