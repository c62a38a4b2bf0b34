// The vehicles grid of the route tab as a model: one row per listed vehicle, sorted by name, and
// the selected row. The main window's grid is a view over it; whoever needs the selected vehicle
// (route calculation, load units, the speed setting) asks the model, never the window.
#pragma once
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/core/NomTable.h"
#include "app/vehicles/VehicleProfile.h"

namespace MyVehicles {

// The selected row does not name a vehicle of the list.
class VehicleGridError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct VehicleGridRow {
  std::string name;       // column 0: a blank, then the vehicle's name
  std::string className;  // column 1: two blanks, then the class text
  int element = 0;        // column 3 (hidden): the vehicle's element number in the list
};

class VehicleGrid {
 public:
  static constexpr int kColumns = 4;
  static constexpr int kColumnWidths[kColumns] = {5300, 1200, 1135, 0};  // twips
  static constexpr int kRowHeight = 320;                                 // twips
  static constexpr const char* kEditText = "  Editar";                   // column 2

  int RowCount() const { return static_cast<int>(rows_.size()); }
  const std::vector<VehicleGridRow>& Rows() const { return rows_; }
  // The text of a cell as the grid shows it (column 3 as decimal text); throws VehicleGridError
  // outside the grid.
  std::string Text(int row, int column) const;

  // Replaces the rows and selects the first one (none when there are no rows).
  void Reset(std::vector<VehicleGridRow> rows);
  // -1 when no row is selected.
  int SelectedRow() const { return selected_; }
  // Selects a row, or none with -1; throws VehicleGridError for any other row outside the grid.
  void Select(int row);
  // Selects the first row holding element; false (selection kept) when no row does.
  bool SelectElement(int element);

  // The element number of the selected row when it still names that vehicle of the list: in
  // range, not deleted and under the row's name (a list renumbered since the grid was filled
  // does not match).
  std::optional<int> SelectedElement(const VehicleList& vehicles) const;
  // That vehicle; throws VehicleGridError when there is none, rather than falling back to the
  // default car.
  const VehicleProfile& SelectedVehicle(const VehicleList& vehicles) const;

  // Views listen here: after Reset, and after the selection changed.
  std::function<void()> filled;
  std::function<void()> selectionChanged;

 private:
  std::vector<VehicleGridRow> rows_;
  int selected_ = -1;
};

// The class text of column 1: the name of class row T(43) (rounded half to even) of the table;
// "Automóvil", "Autobús" or "Camión" by the type T(35) for a record without the class marker;
// empty when neither applies (a row outside 0 to 28, another type).
std::string VehicleClassText(const VehicleProfile& v, const NomTable::VehicleClassTable& classes);

// Rebuilds the grid from elements 1 to N of the list, leaving out deleted vehicles, sorted
// ascending by column 0 (texts that read as numbers first, by value, then the others as text;
// equal names keep list order), and selects the first row.
void FillVehiclesGrid(VehicleGrid& grid, const VehicleList& vehicles, const NomTable::VehicleClassTable& classes);

}  // namespace MyVehicles
