/*
 * Tests for filling the vehicle grid from a vehicle list, the class text a vehicle shows, turning
 * a grid row back into a list element, and the load unit name for a vehicle or the grid's
 * selection. The helpers build a class table whose rows are named "R" plus their index, and
 * vehicles of type 3 whose class row is marked as assigned. They also build lists that keep the
 * default vehicle at element 0, so user vehicles start at element 1. Column reads one grid column
 * top to bottom, so each check covers the order of every row at once.
 */
#include "app/vehicles/VehicleGrid.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "app/vehicles/LoadUnits.h"
#include "app/vehicles/MyVehicles.h"

using namespace MyVehicles;

namespace {

NomTable::VehicleClassTable Classes() {
  NomTable::VehicleClassTable t{};
  for (int i = 0; i < NomTable::kClassRows; ++i) t[static_cast<size_t>(i)].Tipo = "R" + std::to_string(i);
  return t;
}

// Defaults give class row 5 and load unit 6. T[44] set to AssignedMarker makes the class text come
// from row T[43] rather than from the type in T[35].
VehicleProfile Vehicle(const std::string& name, float row = 5, float loadUnit = 6) {
  VehicleProfile v;
  v.name = name;
  v.T[35] = 3;
  v.T[42] = loadUnit;
  v.T[43] = row;
  v.T[44] = AssignedMarker;
  return v;
}

// Element 0 is always the default vehicle, so the vehicles passed in become elements 1 to N, the
// numbers the grid's fourth column shows.
VehicleList List(std::initializer_list<VehicleProfile> vs) {
  VehicleList list{DefaultVehicle()};
  list.insert(list.end(), vs);
  return list;
}

std::vector<std::string> Column(const VehicleGrid& g, int column) {
  std::vector<std::string> out;
  for (int r = 0; r < g.RowCount(); ++r) out.push_back(g.Text(r, column));
  return out;
}

}  // namespace

TEST(VehicleGrid, ListsTheVehiclesByNameWithTheirElementNumbers) {
  // Elements: 1 Torton (row 6), 2 deleted, 3 Autobús (row 2), 4 "10", 5 "9", 6 Torton (row 7), 7
  // empty name (row 5).
  VehicleList list = List({Vehicle("Torton", 6), Vehicle(DeletedVehicleName), Vehicle("Autob\u00fas", 2),
                           Vehicle("10"), Vehicle("9"), Vehicle("Torton", 7), Vehicle("")});
  VehicleGrid g;
  int filled = 0;
  g.filled = [&] { ++filled; };
  FillVehiclesGrid(g, list, Classes());
  // Each fill fires the filled hook exactly once.
  EXPECT_EQ(filled, 1);
  // Numbers by value before texts; equal names keep list order; the deleted one is not listed.
  EXPECT_EQ(Column(g, 0), (std::vector<std::string>{" 9", " 10", " ", " Autob\u00fas", " Torton", " Torton"}));
  // Each class text is the class row's name with two leading spaces; the name column has one.
  EXPECT_EQ(Column(g, 1), (std::vector<std::string>{"  R5", "  R5", "  R5", "  R2", "  R6", "  R7"}));
  EXPECT_EQ(Column(g, 2), std::vector<std::string>(6, "  Editar"));
  // Traced from the sort: " 9" is element 5, " 10" element 4, the empty name element 7, and the
  // two Tortons elements 1 and 6 in list order.
  EXPECT_EQ(Column(g, 3), (std::vector<std::string>{"5", "4", "7", "3", "1", "6"}));
  EXPECT_EQ(g.SelectedRow(), 0);
  // The rows run 0 to 5 and the columns 0 to 3; any index past these throws.
  EXPECT_THROW(g.Text(6, 0), VehicleGridError);
  EXPECT_THROW(g.Text(0, 4), VehicleGridError);

  // Refilling with only the default vehicle empties the grid and leaves no row selected (-1).
  FillVehiclesGrid(g, List({}), Classes());
  EXPECT_EQ(g.RowCount(), 0);
  EXPECT_EQ(g.SelectedRow(), -1);
}

TEST(VehicleGrid, ClassTextFollowsTheClassRowOrTheTypeOfAnUnclassedRecord) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    float marker, row, type;
    const char* text;
  } cases[] = {
      {AssignedMarker, 16, 3, "R16"},  {AssignedMarker, 2.5f, 3, "R2"},  {AssignedMarker, 3.5f, 3, "R4"},
      {AssignedMarker, 28, 3, "R28"},  {AssignedMarker, 29, 3, ""},      {AssignedMarker, -1, 3, ""},
      {AssignedMarker, nan, 3, ""},    {0, 16, 1, "Autom\u00f3vil"},    {0, 16, 2, "Autob\u00fas"},
      {0, 16, 3, "Cami\u00f3n"},        {0, 16, 0, ""},                  {7740.5f, 16, 2, "Autob\u00fas"},
  };
  for (const Case& c : cases) {
    VehicleProfile v = Vehicle("x", c.row);
    v.T[44] = c.marker;
    v.T[35] = c.type;
    EXPECT_EQ(VehicleClassText(v, Classes()), c.text) << c.marker << " " << c.row << " " << c.type;
  }
}

TEST(VehicleGrid, TheSelectedVehicleIsTheOneItsRowNames) {
  VehicleList list = List({Vehicle("B"), Vehicle("A"), Vehicle("C")});
  VehicleGrid g;
  int changes = 0;
  g.selectionChanged = [&] { ++changes; };
  FillVehiclesGrid(g, list, Classes());
  // Sorted A, B, C, so row 0 is "A", which is element 2.
  EXPECT_EQ(&g.SelectedVehicle(list), &list[2]);
  EXPECT_TRUE(g.SelectElement(3));
  EXPECT_EQ(g.SelectedRow(), 2);
  EXPECT_EQ(g.SelectedVehicle(list).name, "C");
  EXPECT_FALSE(g.SelectElement(9));
  EXPECT_EQ(g.SelectedRow(), 2);
  g.Select(1);
  EXPECT_EQ(g.SelectedElement(list), 1);
  // Two changes are expected across the fill, both successful selects and the refused
  // SelectElement(9).
  EXPECT_EQ(changes, 2);
  EXPECT_THROW(g.Select(3), VehicleGridError);
}

// After Select(2) the grid names "C" as element 3; each change makes that element missing, renamed
// or deleted, and none may fall back to the default vehicle at element 0.
TEST(VehicleGrid, ARowThatNamesNoVehicleIsAnErrorNotTheDefaultCar) {
  struct Case {
    const char* what;
    std::function<void(VehicleList&, VehicleGrid&)> change;
  } cases[] = {
      {"nothing selected", [](VehicleList&, VehicleGrid& g) { g.Select(-1); }},
      {"list shortened", [](VehicleList& l, VehicleGrid&) { l.resize(2); }},
      {"renumbered by a save", [](VehicleList& l, VehicleGrid&) { l.erase(l.begin() + 1); }},
      {"deleted since", [](VehicleList& l, VehicleGrid&) { l[3].name = DeletedVehicleName; }},
      {"element 0", [](VehicleList& l, VehicleGrid& g) {
         // A row is its name text, its class text and its element number; this one names element
         // 0.
         g.Reset({{" " + l[0].name, "  R0", 0}});
       }},
  };
  for (const Case& c : cases) {
    VehicleList list = List({Vehicle("A"), Vehicle("B"), Vehicle("C")});
    VehicleGrid g;
    FillVehiclesGrid(g, list, Classes());
    g.Select(2);  // "C", element 3
    c.change(list, g);
    EXPECT_FALSE(g.SelectedElement(list)) << c.what;
    EXPECT_THROW(g.SelectedVehicle(list), VehicleGridError) << c.what;
  }
  VehicleGrid empty;
  EXPECT_THROW(empty.SelectedVehicle(List({})), VehicleGridError);
}

TEST(LoadUnits, NamesTheCodeAsASinglePrintsIt) {
  struct Case {
    float code;
    const char* name;
  } cases[] = {
      {0, "Toneladas"},  {1, "Cajas"},     {2, "Litros"},        {3, "Botellas"},  {4, "Bolsas"},
      {5, "Kilos"},      {6, "Unidades"},  {7, "Toneladas"},     {8, "Personas"},  {9, "Tarimas"},
      {12, "Unidades"},  {6.5f, "Unidades"}, {-1, "Unidades"},   {-0.0f, "Toneladas"},
      {5.0000005f, "Kilos"},  // seven digits print it as 5
      {std::numeric_limits<float>::quiet_NaN(), "Unidades"}, {std::numeric_limits<float>::infinity(), "Unidades"},
  };
  for (const Case& c : cases) {
    VehicleProfile v = Vehicle("x", 5, c.code);
    EXPECT_EQ(LoadUnits::LoadUnitName(&v), c.name) << c.code;
  }
  EXPECT_EQ(LoadUnits::LoadUnitName(nullptr), "Unidades");
}

TEST(LoadUnits, TakesTheRouteVehicleOrTheOneSelectedInTheGrid) {
  VehicleList list = List({Vehicle("Pipa", 5, 2), Vehicle("Caja", 5, 9)});
  VehicleGrid g;
  // The first argument picks the source: 1 the grid's selection, 0 the route vehicle passed in;
  // other values give "Unidades", and so does an empty grid.
  EXPECT_EQ(LoadUnits::LoadUnitName(1, DefaultVehicle(), g, list), "Unidades");  // empty grid
  FillVehiclesGrid(g, list, Classes());
  EXPECT_EQ(LoadUnits::LoadUnitName(1, DefaultVehicle(), g, list), "Tarimas");  // "Caja" sorts first
  EXPECT_EQ(LoadUnits::LoadUnitName(0, DefaultVehicle(), g, list), "Unidades");
  EXPECT_EQ(LoadUnits::LoadUnitName(0, list[1], g, list), "Litros");
  EXPECT_EQ(LoadUnits::LoadUnitName(2, list[1], g, list), "Unidades");
}
