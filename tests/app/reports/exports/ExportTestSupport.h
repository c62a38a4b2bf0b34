// The exports' test bench: a program context with private folders and scripted dialogs, a window
// host that counts the lock, and a small calculated route (origin, a toll booth, a stop, a road
// instruction and the destination; an alerted section; official sections around the 2 km
// limit) whose texts hold the characters the documents must escape.
#pragma once
#include <gtest/gtest.h>

#include <QDir>
#include <string>

#include "app/core/TextHelpers.h"
#include "app/reports/exports/ExportSources.h"
#include "tests/app/core/CoreTestSupport.h"
#include "tests/app/vehicles/FakeFileDialogs.h"

namespace exporttest {

// Only counts calls, so tests can compare locks with unlocks after both success and failure. It
// also answers vehicle type texts for rows 0 to 28.
struct ScriptedHost : RouteExports::ExportHost {
  int locks = 0, unlocks = 0, beeps = 0, closes = 0;
  void LockMainWindow() override { ++locks; }
  void UnlockMainWindow() override { ++unlocks; }
  void Beep() override { ++beeps; }
  void CloseAlertsWindow() override { ++closes; }
  std::optional<std::string> VehicleTypeText(int row) override {
    // Rows outside 0..28 give no text. Row 11 has its own text, and every other row shares one.
    if (row < 0 || row > 28) return std::nullopt;
    return row == 11 ? "Cami\u00f3n Remolque" : "Tractocami\u00f3n Articulado";
  }
};

// Builds one itinerary entry whose texts come from NumberFormat::TwoDecimals and
// TextHelpers::FormatDuration. For example, km 1020.4 gives "1,020.40 Kms", the text the Excel
// points check for the destination.
inline DirectionItem Item(int32_t type, const std::string& text, double km, double minutes, float lon, float lat) {
  DirectionItem d;
  d.ItemType = type;
  d.Instruction = text;
  d.Km = km;
  d.Minutes = minutes;
  d.KmText = NumberFormat::TwoDecimals(km) + " Kms";
  d.MinutesText = TextHelpers::FormatDuration(minutes);
  d.Lon = lon;
  d.Lat = lat;
  return d;
}

class ExportFixture : public ::testing::Test {
 protected:
  // Points both data folders at the test's private folders and creates them before anything writes
  // there.
  void SetUp() override {
    app.core.DataFolder = t.dataFolder();
    app.core.InstallDataFolder = t.installFolder();
    QDir().mkpath(t.dataFolder());
    QDir().mkpath(t.installFolder());
    // The app takes ownership of the fake dialogs. The raw pointer kept in `dialogs` lets tests
    // queue the names the save dialog returns, and it stays valid for as long as app holds the
    // object.
    auto d = std::make_unique<vehtest::FakeFileDialogs>();
    dialogs = d.get();
    app.dialogs = std::move(d);
    app.core.product.CreditLine = QStringLiteral("Tramanta y colaboradores");
    app.core.product.WebSiteText = QStringLiteral("tramanta.example");
    app.core.VersionText = QStringLiteral("1.0.7");
    app.core.prefs[2] = 1;
    // Gives class rows 14 and 11 their configuration texts. "T2-S3" reads back as the vehicle
    // configuration in the workbooks and the XML.
    app.core.VehicleClassTable[14].Tipo = "T2-S3";
    app.core.VehicleClassTable[11].Tipo = "C3-R3";
    MakeRoute(app.route);
    // Any point west of longitude -100 is in "Jalisco" and every other point is in no state. That
    // is why the alert at -99.5 gets a route number with no state.
    c.places.state = [](float lon, float) { return lon < -100 ? std::string("Jalisco") : std::string(); };
  }

  static void MakeRoute(RoutePlanning& p) {
    RouteResult& r = p.result;
    r.RouteCalculated = -1;
    r.ResultDate = 46370;  // 2026-12-14
    r.Options[OptAvoidTolls] = 0;
    r.Options[OptAvoidFerries] = 1;
    r.Options[OptTruckRouting] = 1;
    r.Options[OptNomOptimisation] = 2;  // neither on nor off: its line is left out
    r.Options[OptSpeedStep] = 3;
    r.Options[OptOptimiseStopOrder] = 0;
    VehicleProfile& v = r.Vehicle;
    v.name = "  Tr\u00e1iler A&B  ";
    auto& T = v.T;
    T[0] = 4.10F; T[1] = 2.6F; T[2] = 1000; T[3] = 2.5F; T[4] = 600; T[5] = 15; T[6] = 20000; T[7] = 3500.5F;
    T[8] = 1250000; T[9] = 1000000; T[10] = 45; T[11] = 1.5F; T[12] = 10; T[13] = 9000; T[14] = 12; T[15] = 150000;
    T[16] = 4200; T[17] = 2; T[18] = 120000; T[19] = 5100; T[20] = 8; T[21] = 130000; T[22] = 4800; T[23] = 8;
    T[24] = 0.5F; T[25] = 150; T[26] = 0.35F; T[27] = 12; T[28] = 100; T[29] = 250; T[30] = 3000; T[31] = 800;
    T[32] = 1500; T[33] = 400; T[34] = 21.375F; T[36] = 5; T[37] = 2000; T[38] = 600; T[40] = 14500; T[41] = 3.1F;
    T[42] = 0; T[43] = 14; T[45] = 16.5F; T[46] = 2; T[48] = 450000; T[49] = 800000;
    r.OriginName = "Guadalajara, Jal.";
    r.OriginComment = "Andén <3>";
    r.OriginPoint = {-103.3496F, 20.6597F};
    r.OriginStayMinutes = 30;
    r.OriginLoad = 20;
    r.DestinationName = "Monterrey, N.L.";
    r.DestinationPoint = {-100.3161F, 25.6866F};
    r.DestinationStayMinutes = 45;
    r.DestinationUnload = 20;
    // Entry 0 of each stop list stays empty, and the XML lists one stop, "A&B", whose comment
    // holds a CRLF.
    r.StopPoints = {{}, {-102.2916F, 21.8853F}};
    r.StopNames = {"", "A&B"};
    r.StopComments = {"", "l\u00ednea 1\r\nl\u00ednea 2"};
    r.StopStayMinutes = {0, 60};
    r.StopLoads = {0, 5};
    r.StopUnloads = {0, 2.5};
    // Entry 0 is empty again, while the (0, 0) entry is still written as a closed road.
    r.ClosurePoints = {{}, {-101.5F, 22.25F}, {0, 0}};
    // The two pieces share the stop's point, so the KML line repeats it where they join.
    r.RoutePieces = {RoutePiece{{-103.3496F, -102.8F, -102.2916F}, {20.6597F, 21.2F, 21.8853F}},
                     RoutePiece{{-102.2916F, -101.0F, -100.3161F}, {21.8853F, 23.5F, 25.6866F}}};
    // Entry 0 is a default item, and the XML itinerary lists only the five entries after it.
    r.Itinerary = {DirectionItem{},
                   Item(ItemOrigin, "Origen en Guadalajara, Jal.", 0, 0, -103.3496F, 20.6597F),
                   Item(ItemTollBooth, "Caseta Zapotlanejo", 25.5, 21, -103.05F, 20.62F),
                   Item(ItemStop, "Parada en A&B", 231.25, 190, -102.2916F, 21.8853F),
                   Item(ItemRoad, "Tome <M\u00e9x 45> norte", 300.125, 250, -101.9F, 22.2F),
                   Item(ItemDestination, "Destino en Monterrey, N.L.", 1020.4, 720.5, -100.3161F, 25.6866F)};
    r.Itinerary[2].TollCost = 1116.5;
    r.Itinerary[2].Info = "$ 1,116.50";
    r.Stops = 1;
    r.Rests = 1;
    r.FuelStops = 2;
    r.TotalKm = 1020.4;
    r.LoadedKm = 900.25;
    r.EmptyKm = 120.15;
    r.TotalKmText = "1,020 Kms";
    r.LoadedKmText = "900.25 Kms";
    r.EmptyKmText = "120.15 Kms";
    r.TotalMinutes = 900.5;
    r.DrivingMinutes = 720.5;
    r.StopMinutes = 135;
    r.RestMinutes = 30;
    r.FuelMinutes = 15;
    r.TotalTimeText = "15h:00m";
    r.DrivingTimeText = "12h:00m";
    r.StopTimeText = "02h:15m";
    r.RestTimeText = "00h:30m";
    r.FuelTimeText = "00h:15m";
    r.CostTotal = 2168.5;
    r.CostTolls = 1116.5;
    r.CostFuel = 800;
    r.CostDriver = 252;
    // Ten cost texts, one for each slot of CostTexts; the last is the total "$ 2,168.50".
    const char* texts[] = {"$ 1,116.50", "$ 0.00", "$ 0.00", "$ 0.00", "$ 800.00",
                           "$ 252.00",   "$ 0.00", "$ 0.00", "$ 0.00", "$ 2,168.50"};
    for (size_t i = 0; i < 10; ++i) r.CostTexts[i] = texts[i];
    // Entry 0 stays default. Of the three filled sections, the XML keeps only the 120.5 km one;
    // the 2.0 km entry and the unclassified catch-all are left out.
    p.NomSections.resize(4);
    p.NomSections[1] = Section("Guadalajara - Lagos & Le\u00f3n", "123", "ET", 120.5);
    p.NomSections[2] = Section("Tramo corto", "124", "A", 2.0);
    p.NomSections[3] = Section("Otros Tramos No Clasificados", "0", "N/D", 40);
    // Entries 1 and 2 share the group key "k1" and the same name, so the XML merges them into one
    // alert of 3.5 + 1.25 = 4.75 km. Entry 3 has its own key.
    p.RouteAlerts.resize(4);
    p.RouteAlerts[1] = Alert("Zapotlanejo - Tepatitl\u00e1n", "k1", 3.5F, -103.05F, 20.62F);
    p.RouteAlerts[2] = Alert("Zapotlanejo - Tepatitl\u00e1n", "k1", 1.25F, -102.9F, 20.8F);
    p.RouteAlerts[3] = Alert("Ojuelos <Norte>", "k2", 8.0F, -99.5F, 21.9F);
    p.RouteAlerts[3].AlertText = "Largo excedido";
  }
  static NomSection Section(const std::string& name, const std::string& id, const std::string& cls, double km) {
    NomSection s;
    s.Name = name;
    s.SectionId = id;
    s.Classification = cls;
    s.RouteNumber = "80";
    s.StartPlace = "Zapopan";
    s.EndPlace = "Lagos de Moreno";
    s.StartLon = -103.4F;
    s.StartLat = 20.7F;
    s.EndLon = -101.9F;
    s.EndLat = 21.35F;
    s.Km = km;
    return s;
  }
  static RouteAlert Alert(const std::string& name, const std::string& key, float km, float lon, float lat) {
    RouteAlert a;
    // The name is padded with one space on each side, and the XML's NOMBRE_TRAMO comes back
    // without the padding.
    a.Name = " " + name + " ";
    a.GroupKey = key;
    a.RouteNumber = "80";
    a.NomClass = "B";
    // Two alert texts joined by '|'. The KML description shows them as separate "- " lines after
    // the name.
    a.AlertText = "Peso bruto excedido|Largo excedido";
    a.Km = km;
    a.Lon = lon;
    a.Lat = lat;
    return a;
  }

  // Full path of a file in the test's folder, used both for the save dialog and for reading the
  // result back.
  QString Target(const std::string& name) const { return t.path(name); }

  coretest::TestApp t;
  App& app = *t;
  vehtest::FakeFileDialogs* dialogs = nullptr;
  ScriptedHost host;
  // Members are built in declaration order, so t, app and host already exist when c takes them.
  // Declaring c above them would hand it objects that aren't built yet.
  RouteExports::ExportContext c{app, app.route, host};
};

}  // namespace exporttest
