// NOM-012: the route vehicle checked per official section and per route-list row, and the route's
// rows grouped into official sections named from the catalogue.
#include "app/route/NomSections.h"

#include <gtest/gtest.h>

#include "app/route/NomChecks.h"
#include "tests/app/route/ResultsTestSupport.h"

using NomChecks::CheckNomSection;
using NomChecks::CheckNomSegment;
using resultstest::Classes;
using resultstest::Truck;

namespace {

NomSection Section(const std::string& classification, double maxLoad) {
  NomSection s;
  s.Classification = classification;
  s.MaxLoad = maxLoad;
  return s;
}

RouteSegment Segment(const std::string& id, double km, double load, float startLon, float endLon,
                     const std::string& route = "") {
  RouteSegment s;
  s.SectionId = id;
  s.Km = km;
  s.Load = load;
  s.StartLon = startLon;
  s.EndLon = endLon;
  s.StartLat = s.EndLat = 20;
  s.RouteNumber = route;
  return s;
}

}  // namespace

TEST(NomChecks, ASectionIsCheckedAgainstTheClassInItsClassification) {
  struct Case {
    std::string classification;
    double maxLoad;  // 25 units make 40 t
    std::string expected;
  } cases[] = {
      {"ET", 25, ""},                                         // weight and length equal to the limits pass
      {"ET", 25.5, "Peso bruto excedido"},
      {"ET y A", 25, "Peso bruto excedido"},                  // A is searched after ET
      {"B", 25, "Peso bruto excedido|Largo vehicular excedido"},
      {"C", 0, "Cami\u00f3n no permitido"},
      {"D R", 25, ""},                                        // an R anywhere: no check
      {"N/D", 25, ""},
      {"", 25, ""},
      {"Tipo D", 5, "Largo vehicular excedido"},
  };
  for (const Case& k : cases)
    EXPECT_EQ(CheckNomSection(Section(k.classification, k.maxLoad), Truck(), Classes()), k.expected)
        << k.classification << " " << k.maxLoad;

  // Width and height: 2.61 m and 4.26 m break the fixed limits; a forbidden class says only that.
  VehicleProfile big = Truck();
  big.T[1] = 2.61f;
  big.T[0] = 4.26f;
  EXPECT_EQ(CheckNomSection(Section("ET", 25), big, Classes()), "Ancho vehicular excedido|Altura vehicular excedido");
  EXPECT_EQ(CheckNomSection(Section("C", 25), big, Classes()), "Cami\u00f3n no permitido");
  // A car is checked against its own row here.
  VehicleProfile car;
  car.T[45] = 4.5f;
  car.T[40] = 6000;
  EXPECT_EQ(CheckNomSection(Section("A", 0), car, Classes()), "Peso bruto excedido");
}

TEST(NomChecks, ARowIsCheckedByItsOwnClassCode) {
  VehicleProfile big = Truck();
  big.T[1] = 2.61f;
  big.T[0] = 4.26f;
  VehicleProfile car;
  car.T[40] = 60000;
  struct Case {
    const VehicleProfile vehicle;
    std::string nomClass;
    double load;
    int32_t kind;
    std::string expected;
  } cases[] = {
      {Truck(), "ET", 25, 1, ""},
      {Truck(), "A", 25, 1, "Peso bruto excedido"},
      {Truck(), "ET y A", 26, 1, ""},  // only an exact class code counts
      {Truck(), "a", 26, 1, ""},
      {Truck(), "C", 0, 1, "Cami\u00f3n no permitido"},
      {Truck(), "N.C.", 0, 5, "Carretera no clasificada"},
      {big, "ET", 0, 2, "Ancho vehicular excedido|Altura vehicular excedida"},
      {big, "ET", 0, 6, ""},  // border, ramp, toll booth and ferry rows are exempt
      {big, "ET", 0, 7, ""},
      {big, "ET", 0, 8, ""},
      {big, "N.C.", 0, 9, ""},
      {car, "A", 0, 1, ""},  // so are cars
  };
  for (const Case& k : cases)
    EXPECT_EQ(CheckNomSegment(k.nomClass, k.load, k.kind, k.vehicle, Classes()), k.expected)
        << k.nomClass << " " << k.load << " " << k.kind;
}

TEST(NomChecks, AClassRowOutsideTheTableIsNotChecked) {
  // The table with a row right after its end that forbids every road: a check that read past
  // the table would report "Camión no permitido" (the sanitizer build reports the read itself).
  struct Guarded {
    NomTable::VehicleClassTable table = Classes();
    NomTable::VehicleClass past{};
  } guarded;
  ASSERT_EQ(static_cast<void*>(guarded.table.data() + guarded.table.size()), static_cast<void*>(&guarded.past));
  for (float row : {29.0f, 28.6f, -1.0f, 1000.0f}) {
    VehicleProfile v = Truck();
    v.T[43] = row;
    EXPECT_EQ(CheckNomSection(Section("ET", 25), v, guarded.table), "") << row;
    EXPECT_EQ(CheckNomSegment("ET", 25, 1, v, guarded.table), "") << row;
  }
  // The last row of the table is checked.
  VehicleProfile last = Truck();
  last.T[43] = 28;
  EXPECT_EQ(CheckNomSection(Section("ET", 25), last, guarded.table), "Cami\u00f3n no permitido");
  EXPECT_EQ(CheckNomSegment("ET", 25, 1, last, guarded.table), "Cami\u00f3n no permitido");
}

TEST(NomSections, RowsGroupedIntoOfficialSections) {
  RouteResult r;
  r.Vehicle = Truck();
  r.OriginPoint = {-117, 32};
  r.DestinationPoint = {-87, 21};
  const std::vector<RouteSegment> rows = {
      Segment("0", 0, 0, -117, -117),          Segment("12A", 100, 20, -116, -115),
      Segment("0", 30, 20, -115, -114.5f),     Segment("7", 50, 26, -114.5f, -114, "15D"),
      Segment("12A", 20, 25.5, -114, -113, "1"), Segment("99", 5, 0, -113, -112.9f),
      Segment("0", 0, 0, -87, -87),
  };
  const NomTable::NomSectionCatalog catalog = {
      {"7", "Entronque Ensenada", "N/ D", "(A)*"},
      {"12A", "Tijuana - Ensenada", "1D", " ET "},
      {"12A", "Otro nombre", "2", "B"},  // no longer matches once the id became "12-A"
  };
  PlaceNames places;
  places.describe = [](float lon, float) {
    return std::string(lon < -115 ? "Municipio de Tecate, Baja California" : "Ensenada (), Baja California");
  };
  std::vector<NomSection> sections;
  NomSections::BuildNomSections(rows, r, catalog, Classes(), places, sections);

  ASSERT_EQ(sections.size(), 5u);
  EXPECT_EQ(sections[0], NomSection{});
  const NomSection &other = sections[1], &a = sections[2], &b = sections[3], &unknown = sections[4];
  EXPECT_EQ(other.SectionId, "0");
  EXPECT_EQ(other.Name, "Otros Tramos No Clasificados");
  EXPECT_EQ(other.Km, 30);
  EXPECT_EQ(other.MaxLoad, 0);
  EXPECT_EQ(other.StartLon, -117);
  EXPECT_EQ(other.EndLon, -87);
  EXPECT_EQ(other.Classification, "");
  EXPECT_EQ(other.StartPlace, "");

  // Entered twice: one entry, the kilometres summed, the end where it was left the last time.
  EXPECT_EQ(a.SectionId, "12-A");
  EXPECT_EQ(a.Name, "Tijuana - Ensenada");
  EXPECT_EQ(a.OfficialRoute, "1D");
  EXPECT_EQ(a.Classification, "ET");
  EXPECT_EQ(a.RouteNumber, "1");  // the first number met
  EXPECT_EQ(a.Km, 120);
  EXPECT_EQ(a.MaxLoad, 25.5);
  EXPECT_EQ(a.StartLon, -116);
  EXPECT_EQ(a.EndLon, -113);
  EXPECT_EQ(a.StartPlace, "Tecate, Baja California");
  EXPECT_EQ(a.EndPlace, "Ensenada , Baja California");
  EXPECT_EQ(a.Compliance, "Peso bruto excedido");

  EXPECT_EQ(b.Name, "Ent. Ensenada");
  EXPECT_EQ(b.OfficialRoute, "15D");  // none in the catalogue: the route's own number
  EXPECT_EQ(b.Classification, "A");
  EXPECT_EQ(b.Compliance, "Peso bruto excedido");

  // A section the catalogue does not hold keeps "N/D" and is not checked.
  EXPECT_EQ(unknown.SectionId, "99");
  EXPECT_EQ(unknown.Name, "N/D");
  EXPECT_EQ(unknown.Classification, "N/D");
  EXPECT_EQ(unknown.Compliance, "");

  // A route on unclassified roads only: one entry from origin to destination.
  NomSections::BuildNomSections({Segment("0", 10, 4, -117, -117), Segment("0", 15, 4, -100, -99)}, r, catalog,
                                Classes(), places, sections);
  ASSERT_EQ(sections.size(), 2u);
  EXPECT_EQ(sections[1].Km, 25);
  EXPECT_EQ(sections[1].MaxLoad, 0);
  EXPECT_EQ(sections[1].EndLat, 21);
}

// A section's load is the largest of its rows, wherever along it that row lies: loads that rise
// and then fall report the peak, and the check is made against it.
TEST(NomSections, ASectionReportsItsLargestLoadNotItsLast) {
  RouteResult r;
  r.Vehicle = Truck();
  const std::vector<RouteSegment> rows = {Segment("12A", 40, 22, -116, -115.5f), Segment("12A", 30, 26, -115.5f, -115),
                                          Segment("12A", 20, 21, -115, -114.5f)};
  const NomTable::NomSectionCatalog catalog = {{"12A", "Tijuana - Ensenada", "1D", "ET"}};
  PlaceNames places;
  places.describe = [](float, float) { return std::string("Ensenada, Baja California"); };
  std::vector<NomSection> sections;
  NomSections::BuildNomSections(rows, r, catalog, Classes(), places, sections);
  ASSERT_EQ(sections.size(), 2u);
  EXPECT_EQ(sections[1].Km, 90);
  EXPECT_EQ(sections[1].MaxLoad, 26);
  EXPECT_EQ(sections[1].Compliance, "Peso bruto excedido");  // 25 units is the limit on ET
}
