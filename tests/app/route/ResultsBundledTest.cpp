// The results of a calculated route from end to end on the real engine and the bundled data: a
// truck from Tijuana to Cancún with its itinerary, NOM-012 rows and sections, tolls priced from a
// stand-in tariff server, recommended stops and every cost worked out by hand here.
//
// The bundled network has no toll booths, so each test gives booth numbers to three roads of the
// route in its private copy of the road-name table; the tariff reply below invents their prices.
#include <gtest/gtest.h>

#include <QLocale>
#include <fstream>
#include <iterator>
#include <map>

#include "app/core/CoreSettings.h"
#include "app/route/ResultTexts.h"
#include "app/route/TollTariffs.h"
#include "app/vehicles/MyVehicles.h"
#include "platform/text/Cp1252.h"
#include "tests/app/route/BundledRouteFixture.h"
#include "tests/support/LocalHttpServer.h"

using namespace bundledtest;
using tramanta::test::LocalHttpServer;

namespace {

constexpr int kOpenBooth = 101, kEntryBooth = 102, kExitBooth = 103, kPairRow = 104;
constexpr const char* kTariffPath = "/PC/V2/licenses/DownloadTolls.php";

// One booth record: number, pairing, name, tariffs of columns 0 to 12, multitag, and a last field.
std::string Booth(int number, const std::string& pairing, const std::string& name, double column8) {
  std::string r = std::to_string(number) + "<|>" + pairing + "<|>" + name;
  for (int c = 0; c < 13; ++c) r += "<|>" + (c == 8 ? std::to_string(column8) : std::string("9999"));
  return r + "<|>0<|>fin";
}

// Invented prices: an open booth and a closed system whose entry and exit cost nothing alone.
std::string TariffReply() {
  return "110<||>" + Booth(kOpenBooth, "", "Caseta Prueba Abierta", 123.45) + "<||>" +
         Booth(kEntryBooth, "PRUEBA-E |", "Caseta Prueba Entrada", 0) + "<||>" +
         Booth(kExitBooth, "PRUEBA-S |", "Caseta Prueba Salida", 0) + "<||>" +
         Booth(kPairRow, "PRUEBA-E-PRUEBA-S", "Caseta Prueba Sistema", 250.1) + "<||>";
}

// A five-axle truck (tariff column 8) with a cost for everything: 400 l of diesel at 2.5 km/l make
// a range of 750 km; a rest of half an hour every 8 hours.
VehicleProfile Truck() {
  VehicleProfile v = MyVehicles::DefaultVehicle();
  v.name = "Tractocamión de prueba";
  auto& T = v.T;
  T[35] = 3, T[36] = 5, T[43] = 12;
  T[3] = 2.5f, T[41] = 3, T[4] = 400, T[5] = 20, T[34] = 24;
  T[23] = 8, T[24] = 0.5f, T[25] = 150;
  T[6] = 20000, T[7] = 5000, T[8] = 1.5e6f, T[9] = 1e6f, T[48] = 6e5f, T[49] = 1.2e6f;
  T[14] = 8, T[15] = 100000, T[16] = 6000, T[17] = 2, T[18] = 80000, T[19] = 7000;
  T[20] = 8, T[21] = 120000, T[22] = 6500;
  T[10] = 50, T[11] = 1.5f, T[46] = 2, T[12] = 10, T[13] = 15000;
  T[26] = 0.5f, T[27] = 10, T[28] = 200, T[29] = 100, T[38] = 3000;
  T[30] = 3000, T[31] = 600, T[32] = 900, T[33] = 300, T[37] = 1200;
  return v;
}

double Money(double v) { return ResultTexts::RoundTo(v, 2); }

class TruckResults : public BundledRoute {
 protected:
  void SetUp() override {
    BundledRoute::SetUp();
    if (IsSkipped()) return;
    f.app->vehicles = {MyVehicles::DefaultVehicle(), Truck()};
    ui.selectedVehicle = "1";
    auto& prefs = f.app->core.prefs;
    prefs[CoreSettings::RestStops] = 1;
    prefs[CoreSettings::FuelStops] = 1;
    prefs[CoreSettings::TollVat] = 1;
    Trip(kTijuana, kCancun);
  }

  // Downloads the tariffs from a stand-in server answering reply.
  void DownloadTariffs(const std::string& reply) {
    server.set(kTariffPath, QByteArray::fromStdString(reply));
    f.app->settings.SaveSetting(CoreSettings::kAppName, "Server", "Address", server.baseUrl());
    f.app->core.product = CoreSettings::ReadProductConstants(*f.app);
    TollTariffs::DownloadTollTariffs(*f.app, f.app->tolls);
  }

  // Gives the booths, in route order, to three roads of class ET that the route enters once: their
  // records in a private copy of the road-name table become toll-booth records (category 4, kind 8).
  void MarkBoothsOnTheRoute() {
    Calculate();
    std::map<std::string, int> seen;
    std::vector<std::string> order;
    for (const auto& row : RoadRows()) {
      if (++seen[row.Name] == 1) order.push_back(row.Name);
    }
    std::vector<std::string> chosen;
    for (const std::string& name : order) {
      auto a = RouteListRows::SplitRoadAttributeText(name);
      if (seen[name] == 1 && a && a->Category == 0 && a->NomClass == "ET" && !a->RoadName.empty())
        chosen.push_back(name);
    }
    ASSERT_GE(chosen.size(), 3u) << "the route has too few roads of class ET";
    // Far apart along the route: the first, the middle and the last of them.
    chosen = {chosen.front(), chosen[chosen.size() / 2], chosen.back()};
    const fs::path table = f.dataFolder() / "roadname01.bin";
    std::string bytes;
    {
      std::ifstream in(table, std::ios::binary);  // through the link, into a copy of our own
      bytes.assign(std::istreambuf_iterator<char>(in), {});
    }
    const int booths[] = {kOpenBooth, kEntryBooth, kExitBooth};
    for (size_t k = 0; k < 3; ++k) {
      const std::string old = platform::text::Utf8ToCp1252(chosen[k]);
      const size_t at = bytes.find(std::string(1, '\0') + old + '\0');
      ASSERT_NE(at, std::string::npos) << chosen[k];
      const std::string booth = "Caseta " + std::to_string(booths[k]) + "||4||ET||" + std::to_string(booths[k]) +
                                "||8||0||||0";
      ASSERT_LE(booth.size(), old.size());
      const std::string record = booth + std::string(old.size() - booth.size(), '\0');
      bytes.replace(at + 1, record.size(), record);
    }
    fs::remove(table);  // the link, never the bundled file
    std::ofstream(table, std::ios::binary) << bytes;
  }

  LocalHttpServer server;
};

}  // namespace

TEST_F(TruckResults, TijuanaToCancunByTruck) {
  MarkBoothsOnTheRoute();
  if (HasFatalFailure()) return;
  DownloadTariffs(TariffReply());
  ASSERT_TRUE(f.app->tolls.Priced);
  const RouteResult& r = Calculate();
  ASSERT_EQ(r.RouteCalculated, -1);
  const auto roadRows = RoadRows();
  EXPECT_FALSE(fs::exists(f.dataFolder() / RouteListRows::kRouteMid));  // read for the last time
  EXPECT_EQ(r.Vehicle.name, "Tractocamión de prueba");
  EXPECT_EQ(r.Title, "Tijuana  -  Cancún");

  // The itinerary runs from the origin to the destination, the distances growing, the destination
  // at the route's whole length.
  const auto& it = r.Itinerary;
  ASSERT_GT(it.size(), 10u);
  EXPECT_EQ(it[1].ItemType, ItemOrigin);
  EXPECT_EQ(it[1].Instruction, "Origen en Tijuana");
  EXPECT_EQ(it.back().ItemType, ItemDestination);
  EXPECT_EQ(it.back().Instruction, "Destino en Cancún");
  EXPECT_NEAR(it.back().Km, r.TotalKm, 0.01);
  for (size_t i = 2; i < it.size(); ++i) {
    // A rest is due at a whole minute of driving, which may lie a fraction before the item ahead.
    const double slack = it[i].ItemType == ItemRestStop ? 1 : 0;
    EXPECT_GE(it[i].Km, it[i - 1].Km - slack) << i << " " << it[i].Instruction;
    EXPECT_GE(it[i].Minutes, it[i - 1].Minutes - slack) << i << " " << it[i].Instruction;
    EXPECT_FALSE(it[i].Instruction.empty()) << i;
  }
  // The three booths in route order, priced for column 8: 123.45 to the quarter, then the closed
  // system's entry alone at 0 and its exit from the combined row, 250.10 to the quarter.
  std::vector<const DirectionItem*> tolls;
  for (const DirectionItem& d : it)
    if (d.ItemType == ItemTollBooth) tolls.push_back(&d);
  ASSERT_EQ(tolls.size(), 3u);
  const int16_t numbers[] = {kOpenBooth, kEntryBooth, kExitBooth};
  const double prices[] = {123.5, 0, 250};
  const char* names[] = {"Caseta  Prueba Abierta", "Caseta  Prueba Entrada", "Caseta  Prueba Salida"};
  for (size_t k = 0; k < 3; ++k) {
    EXPECT_EQ(tolls[k]->TollBoothNumber, numbers[k]);
    EXPECT_EQ(tolls[k]->Instruction, names[k]);
    EXPECT_EQ(tolls[k]->TollCost, prices[k]);
    EXPECT_EQ(tolls[k]->Info, ResultTexts::MoneyText(prices[k]));
  }
  EXPECT_EQ(r.CostTolls, 373.5);
  EXPECT_EQ(r.CostTexts[CostTollsText], ResultTexts::MoneyText(373.5));

  // A fuel stop at every 750 km, placed on the route line; the rests after each 8 hours of driving.
  std::vector<const DirectionItem*> fuel;
  int32_t rests = 0;
  for (const DirectionItem& d : it) {
    if (d.ItemType == ItemFuelStop) fuel.push_back(&d);
    if (d.ItemType != ItemFuelStop && d.ItemType != ItemRestStop) continue;
    rests += d.ItemType == ItemRestStop;
    EXPECT_LT(d.Lon, -86);
    EXPECT_GT(d.Lon, -118);
    EXPECT_GT(d.Lat, 14);
    EXPECT_LT(d.Lat, 33);
  }
  ASSERT_EQ(fuel.size(), static_cast<size_t>(std::floor(it.back().Km / 750)));
  for (size_t k = 0; k < fuel.size(); ++k) EXPECT_EQ(fuel[k]->Km, 750.0 * static_cast<double>(k + 1)) << k;
  EXPECT_EQ(r.FuelStops, static_cast<int32_t>(fuel.size()));
  EXPECT_EQ(r.Rests, rests);
  EXPECT_NEAR(rests, r.DrivingMinutes / 480, 1);
  EXPECT_EQ(r.RestMinutes, 30.0 * rests);
  EXPECT_EQ(r.FuelMinutes, 20.0 * static_cast<double>(fuel.size()));
  EXPECT_NEAR(r.TotalMinutes, r.DrivingMinutes + r.RestMinutes + r.FuelMinutes + r.StopMinutes, 1e-9);
  EXPECT_EQ(r.Days, ResultTexts::RoundTo(r.TotalMinutes / 1440, 4));
  EXPECT_EQ(r.LoadedKm, 0);  // nothing loaded at the origin
  EXPECT_EQ(r.EmptyKm, r.TotalKm);

  // Every cost by hand for this vehicle.
  const auto& T = r.Vehicle.T;
  const double km = r.TotalKm, h = r.TotalMinutes / 60, d = r.Days, empty = r.EmptyKm;
  const double maintenance = Money(5000.0 / 20000 * km);
  const double depreciation = Money(1.5e6 / 1e6 * km + 6e5 / 1.2e6 * km);
  const double tyres = Money(6000.0 / 100000 * km * 8 + 6500.0 / 120000 * km * 8 + 7000.0 / 80000 * km * 2);
  const double restCost = Money(rests * 150.0);
  const double other = Money(0.5 * km + h * 10 + 200 * d + 100 + 3000.0 / 30 * d);
  const double fuelCost = Money(empty / 3 * 24);
  const double fixed = Money(6000.0 / 30 * d);
  const double partial = 373.5 + maintenance + depreciation + tyres + fuelCost + restCost + other + fixed;
  const double driver = Money(h * 50 + double(T[11]) * empty + 0.1 * partial + 15000.0 / 30 * d);
  EXPECT_NEAR(r.CostMaintenance, maintenance, 0.0051);
  EXPECT_NEAR(r.CostDepreciation, depreciation, 0.0051);
  EXPECT_NEAR(r.CostTyres, tyres, 0.0051);
  EXPECT_NEAR(r.CostRests, restCost, 0.0051);
  EXPECT_NEAR(r.CostOther, other, 0.0051);
  EXPECT_NEAR(r.CostFuel, fuelCost, 0.0051);
  EXPECT_NEAR(r.CostFixed, fixed, 0.0051);
  EXPECT_NEAR(r.CostDriver, driver, 0.0051);
  EXPECT_NEAR(r.CostTotal, partial + driver, 0.011);
  EXPECT_EQ(r.CostTexts[CostTotalText], ResultTexts::MoneyText(r.CostTotal));

  // One NOM-012 row per road row, the first and the last kept open; the bundled network has no
  // official sections, so all of it is one unclassified entry.
  const auto& alerts = f.route().RouteAlerts;
  ASSERT_EQ(alerts.size(), roadRows.size() + 1);
  EXPECT_EQ(alerts[1].KeepOpen, 1);
  EXPECT_EQ(alerts.back().KeepOpen, 1);
  for (size_t i = 1; i < alerts.size(); ++i) EXPECT_EQ(alerts[i].Km, static_cast<float>(roadRows[i - 1].Dist)) << i;
  const auto& sections = f.route().NomSections;
  ASSERT_EQ(sections.size(), 2u);
  EXPECT_EQ(sections[1].Name, "Otros Tramos No Clasificados");
  double rowsKm = 0;
  for (const auto& row : roadRows) rowsKm += row.Dist;
  EXPECT_NEAR(sections[1].Km, rowsKm, 0.01);
}

TEST_F(TruckResults, TollsOfAFailedDownloadAreNotPriced) {
  MarkBoothsOnTheRoute();
  if (HasFatalFailure()) return;
  DownloadTariffs("000");
  EXPECT_EQ(f.app.boxes->messages.size(), 1u);
  const RouteResult& r = Calculate();
  ASSERT_EQ(r.RouteCalculated, -1);
  size_t tolls = 0;
  for (const DirectionItem& d : r.Itinerary) {
    if (d.ItemType != ItemTollBooth) continue;
    ++tolls;
    EXPECT_EQ(d.Info, TollTariffs::kTollNotPriced);
  }
  EXPECT_EQ(tolls, 3u);
  EXPECT_EQ(r.CostTolls, 0);
  EXPECT_EQ(r.CostTexts[CostTollsText], "Sin tarifa");
}
