// The NOM-012 alerts list: one row per road with its alerted kilometres and every alert it carries,
// short sections and unclassified rows dropped, numbering, the empty list, and the score of the
// alternative search; the list of a route list with stops, a road still one row over every leg.
#include "app/views/AlertList.h"

#include <gtest/gtest.h>

#include "app/route/ItineraryBuilder.h"
#include "tests/app/route/ResultsTestSupport.h"

namespace {

// An alert row: name and class make the key; empty alert text for a quiet entry.
RouteAlert Entry(const std::string& name, const std::string& cls, float km, const std::string& alert,
                 const std::string& kind = "2", int32_t category = 0) {
  RouteAlert a;
  a.Name = name;
  a.NomClass = cls;
  a.Km = km;
  a.AlertText = alert;
  a.KindCodeText = kind;
  a.RoadCategory = category;
  a.RouteNumber = "15";
  a.GroupKey = name + " - " + cls;
  a.Lon = -110;
  a.Lat = 29;
  return a;
}

std::vector<RouteAlert> Alerts(std::initializer_list<RouteAlert> entries) {
  std::vector<RouteAlert> v{RouteAlert{}};
  v.insert(v.end(), entries);
  return v;
}

PlaceNames InSonora() {
  PlaceNames p;
  p.state = [](float lon, float) { return std::string(lon < -105 ? "Sonora" : ""); };
  return p;
}

struct Expected {
  int32_t entry;
  float km;
};

void ExpectRows(const AlertList::GridSCT& g, const std::vector<Expected>& want, const char* what) {
  ASSERT_EQ(g.rows.size(), want.size()) << what;
  for (size_t i = 0; i < want.size(); ++i) {
    EXPECT_EQ(g.rows[i].entry, want[i].entry) << what << " row " << i + 1;
    EXPECT_FLOAT_EQ(g.rows[i].km, want[i].km) << what << " row " << i + 1;
  }
}

}  // namespace

TEST(AlertList, PopulateGroupsSumsAndDropsShortSections) {
  struct Case {
    const char* what;
    std::vector<RouteAlert> alerts;
    std::vector<Expected> rows;
  };
  const Case cases[] = {
      {"kilometres driven within the limits never count",
       Alerts({Entry("Mex 15", "B", 2.5F, "Peso bruto excedido"), Entry("Mex 15", "B", 8.5F, "")}),
       {{1, 2.5F}}},
      {"alerted along 1.5 km of a 10 km road: too short to list",
       Alerts({Entry("Mex 15", "B", 1.5F, "Peso bruto excedido"), Entry("Mex 15", "B", 8.5F, "")}),
       {}},
      {"a section met twice is one row with both alerted passages",
       Alerts({Entry("Mex 15", "B", 3, ""), Entry("Mex 45", "C", 4, "Largo excedido"),
               Entry("Mex 15", "B", 2, "Peso bruto excedido"), Entry("Mex 15", "B", 1, "Altura vehicular excedida")}),
       {{2, 4}, {3, 3}}},
      {"1.99 km of a toll booth is dropped", Alerts({Entry("Caseta", "N.C.", 1.99F, "x", "8")}), {}},
      {"0.5 km of a ferry stays", Alerts({Entry("Ferry", "N.C.", 0.5F, "x", "9")}), {{1, 0.5F}}},
      {"exactly 2 km stays", Alerts({Entry("Mex 2", "D", 2, "x")}), {{1, 2}}},
      {"short rows between long ones go, whatever their number",
       Alerts({Entry("a", "D", 1, "x"), Entry("b", "D", 5, "x"), Entry("c", "D", 1, "x"), Entry("d", "D", 1, "x"),
               Entry("e", "D", 7, "x")}),
       {{2, 5}, {5, 7}}},
      {"entries without alerts make no row", Alerts({Entry("a", "D", 50, ""), Entry("b", "D", 50, "")}), {}},
      {"separators alone are no alert: the row opens at the first entry that has one",
       Alerts({Entry("Mex 15", "B", 5, "|"), Entry("Mex 15", "B", 3, "||"), Entry("Mex 15", "B", 4, "|Largo excedido"),
               Entry("Mex 45", "C", 9, "|")}),
       {{3, 4}}},
      {"no entries beyond entry 0", Alerts({}), {}},
  };
  for (const Case& c : cases) {
    AlertList::GridSCT g;
    g.rows.push_back({});  // a previous fill leaves nothing behind
    AlertList::PopulateSCTList(g, c.alerts, InSonora());
    ExpectRows(g, c.rows, c.what);
  }
}

// One road is one row whatever its entries carry: every alert of any of them is shown, once.
TEST(AlertList, ARoadShowsEveryAlertOfItsEntriesOnce) {
  const auto alerts = Alerts({Entry("Mex 15", "B", 3, "Ancho vehicular excedido"), Entry("Mex 15", "B", 9, ""),
                              Entry("Mex 15", "B", 4, "Peso bruto excedido|Ancho vehicular excedido"),
                              Entry("Mex 15", "B", 2, "Peso bruto excedido")});
  AlertList::GridSCT g;
  AlertList::PopulateSCTList(g, alerts, InSonora());
  ExpectRows(g, {{1, 9}}, "one road");
  EXPECT_EQ(g.rows[0].alertText, "Ancho vehicular excedido|Peso bruto excedido");
  EXPECT_EQ(AlertList::AlertsCell(g.rows[0]), " - Ancho vehicular excedido\r\n - Peso bruto excedido");

  // Texts as a route file may hold them: the first entry's is merged like the others', and an
  // empty piece is no alert.
  struct Case {
    std::vector<std::string> texts;
    const char* shown;
  } cases[] = {
      {{"a|a", "b||a|", "c|b"}, "a|b|c"},
      {{"|a||", "a"}, "a"},
      {{"b|a", "a|b|c"}, "b|a|c"},
  };
  for (const Case& c : cases) {
    std::vector<RouteAlert> entries{RouteAlert{}};
    for (const std::string& text : c.texts) entries.push_back(Entry("Mex 15", "B", 3, text));
    AlertList::PopulateSCTList(g, entries, InSonora());
    ASSERT_EQ(g.rows.size(), 1u) << c.shown;
    EXPECT_EQ(g.rows[0].alertText, c.shown);
  }
}

// Routes saved by earlier versions key a later leg's row by its road and leg: the road is still one row.
TEST(AlertList, AKeyThatNamesItsLegIsItsRoad) {
  auto alerts = Alerts({Entry("MEX 15", "B", 19.22F, "Peso bruto excedido"), Entry("MEX 15", "B", 0.002F, "Peso bruto excedido"),
                        Entry("MEX 15", "B", 3, "Peso bruto excedido"), Entry("MEX 15", "A", 3, "Peso bruto excedido")});
  alerts[2].GroupKey += "||2";
  alerts[3].GroupKey += "||3";
  alerts[4].GroupKey += "||3";
  AlertList::GridSCT g;
  AlertList::PopulateSCTList(g, alerts, InSonora());
  ExpectRows(g, {{1, 19.22F + 0.002F + 3}, {4, 3}}, "keys of earlier versions");
}

TEST(AlertList, MoreShortRowsThanAnyPassLimitAreAllDropped) {
  std::vector<RouteAlert> alerts{RouteAlert{}};
  for (int i = 0; i < 1500; ++i) alerts.push_back(Entry("s" + std::to_string(i), "D", 0.5F, "x"));
  alerts.push_back(Entry("long", "D", 20, "x"));
  AlertList::GridSCT g;
  AlertList::PopulateSCTList(g, alerts, InSonora());
  ExpectRows(g, {{1501, 20}}, "1500 short rows");
}

TEST(AlertList, RemovingUnclassifiedRowsNumbersTheRest) {
  auto alerts = Alerts({Entry("a", "N.C.", 5, "x"), Entry("b", "B", 5, "x"), Entry("c", "N.C.", 5, "x"),
                        Entry("d", "ET", 5, "x|y|z")});
  AlertList::GridSCT g;
  AlertList::PopulateSCTList(g, alerts, InSonora());
  EXPECT_EQ(g.Rows(), 5);
  AlertList::SCTRemoveNC(g);
  ASSERT_EQ(g.Rows(), 3);
  EXPECT_EQ(AlertList::NameCell(g.rows[0]), "  1.  b");
  EXPECT_EQ(AlertList::NameCell(g.rows[1]), "  2.  d");
  EXPECT_EQ(g.rows[1].entry, 4);
  EXPECT_EQ(AlertList::AlertsCell(g.rows[1]), " - x\r\n - y\r\n - z");
  EXPECT_EQ(AlertList::RowHeightTwips(g.rows[1].alertText), 700);
  EXPECT_EQ(AlertList::RouteCell(g.rows[0]), "  Mex-15\r\n  Sonora");
  AlertList::AlertRow unnumbered = g.rows[0];
  unnumbered.routeNumber = " ";
  EXPECT_EQ(AlertList::RouteCell(unnumbered), "");  // neither a bare "Mex-" nor the state alone

  // A list whose only rows go keeps no data row.
  const AlertList::GridSCT empty = AlertList::BuildAlertList(Alerts({Entry("a", "N.C.", 5, "x")}), InSonora());
  EXPECT_EQ(empty.Rows(), 1);
  EXPECT_TRUE(empty.Empty());
}

TEST(AlertList, RowHeightAndStateByTheTable) {
  const std::pair<const char*, int32_t> heights[] = {{"", 600}, {"a", 600}, {"a|b", 600}, {"a|b|c", 700},
                                                     {"a|b|c|d", 850}, {"a|b|c|d|e", 1000}, {"a|b|c|d|e|f|g", 1000}};
  for (const auto& [text, h] : heights) EXPECT_EQ(AlertList::RowHeightTwips(text), h) << text;
  AlertList::AlertRow outside;
  outside.routeNumber = "57";
  EXPECT_EQ(AlertList::RouteCell(outside), "  Mex-57\r\n  ");
}

TEST(AlertList, ScoreWeighsEachRowByItsKind) {
  // kind, category, class, km -> weight x km; plus 0.15 of the route's length.
  auto alerts = Alerts({Entry("a", "N.C.", 10, "x", "1"), Entry("b", "N.C.", 10, "x", "3"),
                        Entry("c", "B", 10, "x", "5"), Entry("d", "N.C.", 10, "x", "4", 2),
                        Entry("e", "N.C.", 10, "x", "5", 5), Entry("f", "N.C.", 10, "x", "5", 6),
                        Entry("g", "N.C.", 10, "x", "7")});
  AlertList::GridSCT g;
  AlertList::PopulateSCTList(g, alerts, {});
  ASSERT_EQ(g.rows.size(), 7u);
  // 0 + 0 + 10 + 20 + 30 + 10 + 10 = 80, and 400 km of route add 60.
  EXPECT_FLOAT_EQ(AlertList::AlertScore(g, alerts, 400), 140);
  EXPECT_FLOAT_EQ(AlertList::AlertScore({}, alerts, 400), 60);
}

TEST(AlertList, KindCodeReadsTheLeadingNumber) {
  const std::pair<const char*, int32_t> cases[] = {{"9", 9}, {" 8", 8}, {"", 0}, {"x", 0}, {"12abc", 12}, {"+5", 5}};
  for (const auto& [text, v] : cases) EXPECT_EQ(AlertList::KindCode(text), v) << text;
}

namespace {

// A step of a route list: a road row, or a stop (no road) where load units are unloaded and loaded.
struct TripStep {
  const char* road;
  const char* nomClass;
  double km;
  double unload = 0, load = 0;
};

// The alerts list of a trip that leaves with 25 load units (40 t on board of a truck of 15 t empty
// whose limits are 30 t on class B and 38 t on class A), its rows given as name and kilometres.
std::vector<std::pair<std::string, float>> ListOfTrip(const std::vector<TripStep>& steps) {
  using namespace resultstest;
  RouteResult r;
  r.Vehicle = Truck();
  r.Vehicle.T[45] = 15;  // within every length limit
  r.OriginLoad = 25;
  RouteList list;
  list.Via(1, 0, -1);
  int id = 1;
  for (const TripStep& s : steps) {
    if (s.road) {
      list.Road(RoadText(s.road, 0, s.nomClass, -1, 2), s.km, s.km);
      continue;
    }
    list.Via(++id, 0);
    r.StopPoints.push_back({});
    r.StopUnloads.push_back(s.unload);
    r.StopLoads.push_back(s.load);
  }
  list.Via(++id, 0, -3);
  r.RoutePieces = list.pieces;
  std::vector<RouteAlert> alerts;
  const TollTariffs::TollTable tolls;
  Itinerary::BuildDirectionsFromText(list.text, {r, alerts, tolls, PlaceNames{}, Classes()});
  std::vector<std::pair<std::string, float>> rows;
  for (const AlertList::AlertRow& row : AlertList::BuildAlertList(alerts, {}).rows) rows.emplace_back(row.name, row.km);
  return rows;
}

}  // namespace

TEST(AlertList, ARoadIsOneRowOverEveryLegWithItsAlertedKilometres) {
  struct Case {
    const char* what;
    std::vector<TripStep> steps;
    std::vector<std::pair<std::string, float>> rows;
  };
  const TripStep stop{nullptr, "", 0, 0};
  const Case cases[] = {
      {"the stop a few metres into the next leg's first road, all unloaded there",
       {{"Uno", "B", 10}, {"Dos", "B", 0.003}, {nullptr, "", 0, 25}, {"Dos", "B", 14.894}, {"Tres", "B", 10}},
       {{"Uno", 10}}},
      {"unloaded down to the limit", {{"Dos", "B", 0.003}, {nullptr, "", 0, 10}, {"Dos", "B", 14.894}}, {}},
      {"a stop that changes nothing", {{"Dos", "B", 3}, stop, {"Dos", "B", 4}}, {{"Dos", 7}}},
      {"a stop 2 m before the end of a road", {{"Dos", "B", 19.22}, stop, {"Dos", "B", 0.002}}, {{"Dos", 19.222F}}},
      {"a stop 2 m into a road", {{"Dos", "B", 0.002}, stop, {"Dos", "B", 19.22}}, {{"Dos", 19.222F}}},
      {"1.5 km each side of a stop that unloads 5 units, overweight on both legs",
       {{"Dos", "B", 1.5}, {nullptr, "", 0, 5}, {"Dos", "B", 1.5}},
       {{"Dos", 3}}},
      {"overweight on the first and third legs of one road, empty on the second",
       {{"Dos", "B", 3}, {nullptr, "", 0, 25}, {"Dos", "B", 9}, {nullptr, "", 0, 0, 25}, {"Dos", "B", 2.5}},
       {{"Dos", 5.5F}}},
      {"a road driven out and back", {{"Dos", "B", 4}, {"Tres", "A", 20}, stop, {"Tres", "A", 20}, {"Dos", "B", 4}},
       {{"Dos", 8}, {"Tres", 40}}},
      {"within a leg a road met twice is one row; a road short on each leg counts over both",
       {{"Dos", "B", 3}, {"Tres", "A", 1}, {"Dos", "B", 2}, stop, {"Tres", "A", 1.5}},
       {{"Dos", 5}, {"Tres", 2.5}}},
      {"a short road alerted on one leg alone stays out", {{"Dos", "B", 1.5}, {nullptr, "", 0, 25}, {"Dos", "B", 1.5}},
       {}},
      {"one name with two classes is two roads", {{"Dos", "B", 3}, stop, {"Dos", "A", 4}, {"Dos", "B", 1.5}},
       {{"Dos", 4.5F}, {"Dos", 4}}},
  };
  for (const Case& c : cases) {
    const auto rows = ListOfTrip(c.steps);
    ASSERT_EQ(rows.size(), c.rows.size()) << c.what;
    for (size_t i = 0; i < rows.size(); ++i) {
      EXPECT_EQ(rows[i].first, c.rows[i].first) << c.what;
      EXPECT_NEAR(rows[i].second, c.rows[i].second, 1e-5) << c.what;
    }
  }
}
