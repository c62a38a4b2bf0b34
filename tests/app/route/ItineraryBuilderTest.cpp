// The itinerary builder on route lists written by the test: one row of every kind, the rules that
// decide when a road makes an item, and route lists that are cut short or name what no table holds.
#include "app/route/ItineraryBuilder.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "app/route/RouteListRows.h"
#include "platform/text/Cp1252.h"
#include "tests/app/route/ResultsTestSupport.h"
#include "tests/support/TestEnv.h"

using namespace resultstest;
using tramanta::test::TempDir;
using tramanta::test::WriteFileBytes;

namespace {

// The state is Sonora west of -105 and Yucatán east of it; an urban area lies around -110.9.
PlaceNames Places() {
  PlaceNames p;
  p.state = [](float lon, float) { return std::string(lon < -105 ? "Sonora" : "Yucatán"); };
  p.urbanArea = [](float lon, float) { return std::string(lon > -111.0f && lon < -110.8f ? "Hermosillo" : ""); };
  p.describe = [](float lon, float) { return std::string(lon < -105 ? "Municipio de Caborca, Sonora" : ""); };
  return p;
}

TollTariffs::TollTable Tolls() {
  TollTariffs::TollTable t;
  t.rows.resize(8);
  t.rows[7].name = "Caseta La Venta";
  t.rows[7].multitag = 1;
  t.rows[3].name = "Caseta";
  t.Priced = true;
  return t;
}

struct Built {
  RouteResult result;
  std::vector<RouteAlert> alerts;
  TollTariffs::TollTable tolls = Tolls();
  PlaceNames places = Places();
  NomTable::VehicleClassTable classes{};

  void Build(const RouteList& list) {
    result.RoutePieces = list.pieces;
    Itinerary::BuildDirectionsFromText(list.text, {result, alerts, tolls, places, classes});
  }
  const std::vector<DirectionItem>& items() const { return result.Itinerary; }
  std::vector<std::string> Instructions() const {
    std::vector<std::string> v;
    for (size_t i = 1; i < items().size(); ++i) v.push_back(items()[i].Instruction);
    return v;
  }
};

void Trip(RouteResult& r) {
  r.OriginName = " Tijuana ";
  r.OriginPoint = {-117.0f, 32.5f};
  r.OriginStayMinutes = 30;
  r.OriginLoad = 10;
  r.OriginUnload = 1;
  r.StopPoints = {{}, {-110.9f, 29.1f}};
  r.StopNames = {"", "Hermosillo"};
  r.StopStayMinutes = {0, 75};
  r.StopLoads = {0, 2};
  r.StopUnloads = {0, 5};
  r.DestinationName = "Cancún";
  r.DestinationPoint = {-86.8f, 21.2f};
  r.DestinationStayMinutes = 600;
}

}  // namespace

TEST(ItineraryBuilder, EveryKindOfRowMakesItsItem) {
  Built b;
  Trip(b.result);
  RouteList list;
  list.Via(1, 30, -1)
      .Road(RoadText("Méx 2D", 0, "ET", -1, 1, "2D"), 200, 120, {-116.9f, 32.5f})
      .Road(RoadText("Caseta Uno", 4, "N.C.", 7, 8), 0.1, 1, {-116.0f, 32.4f})
      .Road(RoadText("Libramiento Mexicali", 5, "N.C."), 20, 15, {-115.5f, 32.6f})
      .Road(RoadText("San Luis Río Colorado", 6, "N.C."), 3, 5, {-114.8f, 32.4f})
      .Road(RoadText("Cruce", 7, "N.C.", -1, 6), 0.2, 2, {-114.7f, 32.4f})
      .Road(RoadText("", 0, "A", -1, 2), 80, 50, {-112.0f, 30.5f})
      .Road(RoadText("", 0, "N.C.", -1, 4), 4, 6, {-110.9f, 29.1f})
      .Via(2, 75)
      .Road(RoadText("Méx 2d", 0, "ET", -1, 1), 100, 60, {-110.8f, 29.0f})
      .Road(RoadText("Transbordador Guaymas - Santa Rosalía", 8, "N.C.", -1, 9), 150, 600, {-110.9f, 27.9f})
      .Road(RoadText("", 0, "D", -1, 5), 3000, 2000, {-100.0f, 20.0f}, 12)
      .Via(3, 600, -3);
  b.Build(list);

  EXPECT_EQ(b.Instructions(),
            (std::vector<std::string>{"Origen en Tijuana", "Méx 2D", "Caseta  La Venta - Multitag",
                                      "Libramiento Mexicali", "San Luis Río Colorado, Sonora",
                                      "Cruce fronterizo (Municipio de Caborca, Sonora)",
                                      "Carretera en Municipio de Caborca, Sonora", "Hermosillo, Sonora",
                                      "Parada en Hermosillo", "Méx 2d", "Transbordador Guaymas - Santa Rosalía",
                                      "Camino en", "Destino en Cancún"}));
  const auto& it = b.items();
  ASSERT_EQ(it.size(), 14u);
  EXPECT_EQ(it[0], DirectionItem{});
  const std::vector<int32_t> types = {ItemOrigin, ItemRoad,  ItemTollBooth, ItemBypass, ItemUrbanArea,
                                      ItemBorderCrossing, ItemRoad, ItemUrbanArea, ItemStop, ItemRoad,
                                      ItemFerry,  ItemRoad,  ItemDestination};
  for (size_t i = 1; i < it.size(); ++i) EXPECT_EQ(it[i].ItemType, types[i - 1]) << i;

  // The origin: its stay, no key, no load; then the load on board is 10 - 1, and 9 + 2 - 5 after
  // the stop, which itself is reached with 9.
  EXPECT_EQ(it[1].Info, "00h:30m");
  EXPECT_EQ(it[1].Km, 0);
  EXPECT_EQ(it[1].Load, 0);
  EXPECT_EQ(it[1].TollBoothNumber, -1);
  EXPECT_EQ(it[1].Lon, -117.0f);
  EXPECT_EQ(it[2].Load, 9);
  EXPECT_EQ(it[9].Load, 9);
  EXPECT_EQ(it[9].StopIndex, 1);
  EXPECT_EQ(it[9].Info, "01h:15m");
  EXPECT_EQ(it[10].Load, 6);
  EXPECT_EQ(it[13].Load, 6);
  for (size_t i = 1; i < it.size(); ++i) EXPECT_EQ(it[i].StopIndex, i == 9 ? 1 : 0) << i;

  // A road: its class, its key, its kind and the first vertex of its piece; minutes and km from
  // the start of the row (the origin's stay included).
  EXPECT_EQ(it[2].Info, "ET");
  EXPECT_EQ(it[2].NameKey, "Méx 2D");
  EXPECT_EQ(it[2].KindCode, 1);
  EXPECT_EQ(it[2].NomClass, "ET");
  EXPECT_EQ(it[2].Lon, -116.9f);
  EXPECT_EQ(it[2].Minutes, 30);
  EXPECT_EQ(it[2].MinutesText, "00h:30m");
  EXPECT_EQ(it[3].Km, 200);
  EXPECT_EQ(it[3].KmText, Local("200.00 Kms"));
  EXPECT_EQ(it[3].Minutes, 150);
  // The toll booth: its number and multitag from the table, no key; class "N.C." shows no info.
  EXPECT_EQ(it[3].TollBoothNumber, 7);
  EXPECT_EQ(it[3].Multitag, 1);
  EXPECT_EQ(it[3].NameKey, "");
  EXPECT_EQ(it[3].KindCode, 8);
  EXPECT_EQ(it[4].Info, "");
  EXPECT_EQ(it[6].NameKey, "");
  EXPECT_EQ(it[8].NameKey, "Hermosillo");
  // After the ferry, above 999 km: whole km with the thousands separator.
  EXPECT_EQ(it[12].Km, 557.3);
  EXPECT_EQ(it[12].Load, 6);
  EXPECT_EQ(it[13].Km, 3557.3);
  EXPECT_EQ(it[13].KmText, Local("3,557 Kms"));
  EXPECT_EQ(it[13].Info, "10h:00m");
  EXPECT_EQ(it[13].Lon, -86.8f);
}

TEST(ItineraryBuilder, WhenARoadRowMakesAnItem) {
  struct Case {
    const char* what;
    std::vector<std::pair<std::string, double>> roads;  // attribute text and km, in order
    std::vector<std::string> instructions;              // after the origin, before the destination
    LonLatPoint at{-112.0f, 30.0f};                     // outside the urban area
  };
  const Case cases[] = {
      {"named road of exactly 0.15 km", {{RoadText("Corta", 0, "B"), 0.15}}, {}},
      {"named road of 0.16 km", {{RoadText("Corta", 0, "B"), 0.16}}, {"Corta"}},
      {"unnamed road of exactly 2.5 km", {{RoadText("", 0, "B"), 2.5}}, {}},
      {"a name of one space counts as none", {{RoadText(" ", 0, "B"), 2.6}},
       {"Carretera en Municipio de Caborca, Sonora"}},
      {"a leading digit is set off by two spaces", {{RoadText(" 15D ", 0, "ET"), 5}}, {"  15D"}},
      {"ramp", {{RoadText("Rampa Norte", 0, "ET", -1, 7), 50}}, {}},
      {"unnamed row of kind 6 or more", {{RoadText("", 0, "B", -1, 6), 50}}, {}},
      {"other category", {{RoadText("Pista", 3, "B"), 50}}, {}},
      {"names equal but for case and spaces",
       {{RoadText("Méx 15 D", 0, "ET"), 5}, {RoadText("MÉX 15D", 0, "ET"), 5}},
       {"Méx 15 D"}},
      {"a road stays seen until the next stop",
       {{RoadText("Uno", 0, "A"), 5}, {RoadText("Dos", 0, "A"), 5}, {RoadText("uno", 0, "A"), 5}},
       {"Uno", "Dos"}},
      {"every toll booth makes an item",
       {{RoadText("", 4, "N.C.", 3, 8), 0.1}, {RoadText("", 4, "N.C.", 3, 8), 0.1}},
       {"Caseta", "Caseta"}},
      {"local road named after its state", {{RoadText("Carretera Local 12", 0, "D"), 5}},
       {"Carretera Local 12 en Sonora"}},
      {"a locality once, also when named by a street row",
       {{RoadText("", 0, "N.C.", -1, 4), 1}, {RoadText("Hermosillo", 6, "N.C."), 1}},
       {"Hermosillo, Sonora"},
       {-110.9f, 29.1f}},
      {"place names tidied", {{RoadText("Entronque Distrito Federal", 0, "A"), 5}}, {"Ent. Cd. de Mexico"}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    Built b;
    RouteList list;
    list.Via(1, 0, -1);
    for (const auto& [text, km] : k.roads) list.Road(text, km, 5, k.at);
    list.Via(2, 0, -3);
    b.Build(list);
    std::vector<std::string> inner = b.Instructions();
    ASSERT_GE(inner.size(), 2u);
    EXPECT_EQ(std::vector<std::string>(inner.begin() + 1, inner.end() - 1), k.instructions);
  }
}

TEST(ItineraryBuilder, AStopMakesARoadNewAgain) {
  Built b;
  Trip(b.result);
  b.result.StopPoints.push_back({-100, 20});
  b.result.StopNames.push_back("Dos");
  RouteList list;
  list.Via(1, 0, -1)
      .Road(RoadText("Méx 15", 0, "ET"), 5, 5)
      .Via(2, 0)
      .Road(RoadText("Méx 15", 0, "ET"), 5, 5)
      .Road(RoadText("Méx 15", 0, "ET"), 5, 5)
      .Via(3, 0)
      .Via(4, 0, -3);
  b.Build(list);
  EXPECT_EQ(b.Instructions(), (std::vector<std::string>{"Origen en Tijuana", "Méx 15", "Parada en Hermosillo",
                                                        "Méx 15", "Parada en Dos", "Destino en Cancún"}));
  EXPECT_EQ(b.items()[5].StopIndex, 2);
}

// The engine rounds each row's time and its running total to a tenth of a minute apart, so a
// row's start (total less own time) can fall a little behind the stop before it: the itinerary
// never shows a time or distance going back.
TEST(ItineraryBuilder, TimesAndDistancesNeverGoBackDownTheItinerary) {
  Built b;
  Trip(b.result);
  b.result.StopNames = {"", "Mazatl\u00e1n, Sinaloa"};
  b.result.StopStayMinutes = {0, 0};
  RouteList list;
  list.Via(1, 0, -1).Road(RoadText("M\u00e9x 15", 0, "ET"), 1021.49, 1274.6);
  // The stop ends at 1274.6 minutes and 1021.49 km; the road after it reads 1290.1 - 15.6 =
  // 1274.5 minutes and 1041.489 - 20.01 = 1021.479 km.
  list.text += "2,\"Parada\",0.0,1274.6,\"0:00\",0.000,1021.490,0.0,0\r\n";
  list.text += "0,\"" + RoadText("Carretera Mazatl\u00e1n - Villa Uni\u00f3n", 0, "ET") +
               "\",15.6,1290.1,\"0:00\",20.010,1041.489,60.0,10\r\n";
  list.pieces.push_back(RoutePiece{{-106.4f, -106.3f}, {23.2f, 23.1f}, 0, false});
  list.text += "3,\"Destino\",0.0,1290.1,\"0:00\",0.000,1041.489,0.0,-3\r\n";
  list.text = platform::text::Utf8ToCp1252(list.text);
  b.Build(list);
  const auto& it = b.items();
  ASSERT_EQ(b.Instructions(), (std::vector<std::string>{"Origen en Tijuana", "M\u00e9x 15", "Parada en Mazatl\u00e1n, Sinaloa",
                                                        "Carretera Mazatl\u00e1n - Villa Uni\u00f3n", "Destino en Canc\u00fan"}));
  EXPECT_EQ(it[3].MinutesText, "21h:15m");
  EXPECT_EQ(it[4].MinutesText, "21h:15m");
  EXPECT_EQ(it[4].KmText, it[3].KmText);
  for (size_t i = 2; i < it.size(); ++i) {
    EXPECT_GE(it[i].Minutes, it[i - 1].Minutes) << i;
    EXPECT_GE(it[i].Km, it[i - 1].Km) << i;
  }
}

TEST(ItineraryBuilder, TheFileIsReadOnceAndDeleted) {
  TempDir dir;
  const auto mid = dir.path() / RouteListRows::kRouteMid;
  Built b;
  RouteList list;
  list.Via(1, 0, -1).Road(RoadText("Uno", 0, "A"), 5, 5).Road("Dos||x||A||-1||0||0||||0", 5, 5);
  list.Road(RoadText("Tres", 0, "A"), 5, 5).Via(2, 0, -3);
  WriteFileBytes(mid, list.text);
  b.result.RoutePieces = list.pieces;
  Itinerary::BuildDirections(dir.path(), {b.result, b.alerts, b.tolls, b.places, b.classes});
  // A category that is no number ends the build; what was made stays, and the file is gone.
  EXPECT_EQ(b.Instructions(), (std::vector<std::string>{"Origen en", "Uno"}));
  EXPECT_FALSE(std::filesystem::exists(mid));

  // Without a file (a second build, say) only element 0 is left.
  Itinerary::BuildDirections(dir.path(), {b.result, b.alerts, b.tolls, b.places, b.classes});
  EXPECT_EQ(b.result.Itinerary, std::vector<DirectionItem>(1));
}

TEST(ItineraryBuilder, NumbersFromTheRouteListAreCheckedBeforeTheyIndex) {
  Built b;
  RouteList list;
  list.Via(1, 0, -1)
      .Road(RoadText("Uno", 0, "A"), 5, 5, {-101, 21})
      .Road(RoadText("", 4, "N.C.", 5000, 8), 0.1, 1)      // booth beyond the table
      .Road(RoadText("", 4, "N.C.", 70000, 8), 0.1, 1)     // beyond what an item stores
      .Road(RoadText("", 4, "N.C.", -4, 8), 0.1, 1)
      .Via(2, 0, -3);
  b.result.RoutePieces = {list.pieces[0]};  // fewer pieces than road rows
  Itinerary::BuildDirectionsFromText(list.text, {b.result, b.alerts, b.tolls, b.places, b.classes});
  const auto& it = b.items();
  ASSERT_EQ(it.size(), 7u);
  for (size_t i = 3; i <= 5; ++i) {
    EXPECT_EQ(it[i].Instruction, "Caseta") << i;
    EXPECT_EQ(it[i].Multitag, 0) << i;
    // A row without its piece keeps the point of the row before.
    EXPECT_EQ(it[i].Lon, -101.0f) << i;
  }
  EXPECT_EQ(it[3].TollBoothNumber, 5000);
  EXPECT_EQ(it[4].TollBoothNumber, -1);
  EXPECT_EQ(it[5].TollBoothNumber, -4);
  EXPECT_EQ(Itinerary::PieceStartPoint(b.result.RoutePieces, 2), std::nullopt);
  EXPECT_EQ(Itinerary::PieceStartPoint(b.result.RoutePieces, 0), std::nullopt);
  EXPECT_EQ(Itinerary::PieceStartPoint(b.result.RoutePieces, 1), (LonLatPoint{-101, 21}));
}
