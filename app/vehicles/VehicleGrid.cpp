/*
 * Builds and queries the vehicles grid. FillVehiclesGrid turns the list's elements from 1 on,
 * deleted ones aside, into rows of name, class text and element index, sorts them by name and
 * hands them to Reset, which selects the first row and calls filled. Text serves cells by column,
 * Select and SelectElement move the selection, and SelectedElement and SelectedVehicle map the
 * selected row back to the list only while its name still matches that element.
 */
#include "app/vehicles/VehicleGrid.h"

#include <algorithm>
#include <cmath>

#include "app/core/ItemReader.h"
#include "app/core/TextHelpers.h"

namespace MyVehicles {

std::string VehicleGrid::Text(int row, int column) const {
  if (row < 0 || row >= RowCount() || column < 0 || column >= kColumns)
    throw VehicleGridError("no cell " + std::to_string(row) + "," + std::to_string(column) + " in the vehicles grid");
  const VehicleGridRow& r = rows_[static_cast<size_t>(row)];
  switch (column) {
    case 0: return r.name;
    case 1: return r.className;
    case 2: return kEditText;
    default: return std::to_string(r.element);
  }
}

void VehicleGrid::Reset(std::vector<VehicleGridRow> rows) {
  rows_ = std::move(rows);
  // An empty grid gets -1, meaning no row is selected.
  selected_ = rows_.empty() ? -1 : 0;
  if (filled) filled();
}

void VehicleGrid::Select(int row) {
  // -1 is accepted and clears the selection.
  if (row < -1 || row >= RowCount()) throw VehicleGridError("no row " + std::to_string(row) + " in the vehicles grid");
  selected_ = row;
  if (selectionChanged) selectionChanged();
}

bool VehicleGrid::SelectElement(int element) {
  auto it = std::find_if(rows_.begin(), rows_.end(), [&](const VehicleGridRow& r) { return r.element == element; });
  // When no row shows that element, the selection stays as it was.
  if (it == rows_.end()) return false;
  Select(static_cast<int>(it - rows_.begin()));
  return true;
}

std::optional<int> VehicleGrid::SelectedElement(const VehicleList& vehicles) const {
  if (selected_ < 0 || selected_ >= RowCount()) return std::nullopt;
  const VehicleGridRow& r = rows_[static_cast<size_t>(selected_)];
  // Element 0 and indices past the list's end name no vehicle.
  if (r.element < 1 || static_cast<size_t>(r.element) >= vehicles.size()) return std::nullopt;
  const VehicleProfile& v = vehicles[static_cast<size_t>(r.element)];
  // Rows carry the leading blank FillVehiclesGrid adds, so a row left stale by a change to the
  // list yields no element.
  if (v.name == DeletedVehicleName || r.name != " " + v.name) return std::nullopt;
  return r.element;
}

const VehicleProfile& VehicleGrid::SelectedVehicle(const VehicleList& vehicles) const {
  std::optional<int> e = SelectedElement(vehicles);
  if (!e) {
    throw VehicleGridError(selected_ < 0 ? "no vehicle is selected in the vehicles grid"
                                         : "the selected grid row names no vehicle of the list");
  }
  return vehicles[static_cast<size_t>(*e)];
}

std::string VehicleClassText(const VehicleProfile& v, const NomTable::VehicleClassTable& classes) {
  // Records not marked as assigned fall back on the codes 1 to 3 of T[35]; any other code gives
  // empty text.
  if (v.T[44] != AssignedMarker) {
    if (v.T[35] == 1) return "Autom\u00f3vil";
    if (v.T[35] == 2) return "Autob\u00fas";
    if (v.T[35] == 3) return "Cami\u00f3n";
    return "";
  }
  const int row = NomTable::ClassRowOf(v.T[43]);
  // A class code with no table row gives empty text.
  if (row < 0) return "";
  return classes[static_cast<size_t>(row)].Tipo;
}

namespace {

// A column-0 text that reads as a number: blanks around allowed, nothing else.
std::optional<double> AsNumber(const std::string& text) {
  // A blank text reads as no number, so it sorts among the texts.
  if (TextHelpers::Trim(text).empty()) return std::nullopt;
  return ItemReader::ParseNumber(text);
}

// Numbers before texts, numbers by value, texts byte by byte: a total order, as the sort needs.
bool GenericLess(const std::string& a, const std::string& b) {
  std::optional<double> na = AsNumber(a), nb = AsNumber(b);
  if (na && nb) return *na < *nb;
  // With exactly one number, that one sorts first: " 12" comes before " Auto".
  if (na || nb) return na.has_value();
  return a < b;
}

}  // namespace

void FillVehiclesGrid(VehicleGrid& grid, const VehicleList& vehicles, const NomTable::VehicleClassTable& classes) {
  std::vector<VehicleGridRow> rows;
  for (size_t i = 1; i < vehicles.size(); ++i) {
    const VehicleProfile& v = vehicles[i];
    if (v.name == DeletedVehicleName) continue;
    rows.push_back({" " + v.name, "  " + VehicleClassText(v, classes), static_cast<int>(i)});
  }
  // Stable, so vehicles with equal names keep their list order.
  std::stable_sort(rows.begin(), rows.end(),
                   [](const VehicleGridRow& a, const VehicleGridRow& b) { return GenericLess(a.name, b.name); });
  grid.Reset(std::move(rows));
}

}  // namespace MyVehicles
