/*
 * Both checks look up the vehicle's class row from T[43] and compute a gross weight as load times
 * T[2] / 1000 plus T[40] / 1000. They then pick a road-class column and let Limits collect the
 * messages that apply, each prefixed with "|". WithoutFirstBar removes the leading bar, so the
 * result is a bar-joined text. For example, "|Peso bruto excedido|Ancho vehicular excedido"
 * becomes "Peso bruto excedido|Ancho vehicular excedido".
 */
#include "app/route/NomChecks.h"

#include <array>
#include <cmath>
#include <optional>

namespace NomChecks {
namespace {

constexpr double kMaxWidth = 2.6;
constexpr double kMaxHeight = 4.25;
// The index of each entry is the column used in MaxWeight and MaxLength: ET is 0, A is 1 and D is
// 4.
constexpr std::array<const char*, 5> kRoadClasses = {"ET", "A", "B", "C", "D"};

// The vehicle's class row, when the table has it.
std::optional<size_t> ClassRow(const VehicleProfile& v) {
  // A negative row means the table does not hold the vehicle's class.
  const int row = NomTable::ClassRowOf(v.T[43]);
  if (row < 0) return std::nullopt;
  return static_cast<size_t>(row);
}

// The pieces of both checks for one road class column; the weight and length pieces need the
// class row, the width and height pieces do not.
template <class Weight>
std::string Limits(const VehicleProfile& v, const NomTable::VehicleClassTable& classes, std::optional<size_t> row,
                   size_t column, Weight gross, const char* heightPiece) {
  std::string text;
  const auto& T = v.T;
  if (row) {
    const NomTable::VehicleClass& k = classes[*row];
    // A zero weight limit returns this message alone, so neither width nor height is reported.
    if (k.MaxWeight[column] == 0) return "|Cami\u00f3n no permitido";
    // For example, a gross of 50 against a limit of 48 adds "|Peso bruto excedido".
    if (gross > k.MaxWeight[column]) text += "|Peso bruto excedido";
    if (k.MaxLength[column] < T[45]) text += "|Largo vehicular excedido";
  }
  if (static_cast<double>(T[1]) > kMaxWidth) text += "|Ancho vehicular excedido";
  if (static_cast<double>(T[0]) > kMaxHeight) text += heightPiece;
  return text;
}

std::string WithoutFirstBar(std::string text) {
  if (const size_t bar = text.find('|'); bar != std::string::npos) text.erase(bar, 1);
  return text;
}

}  // namespace

std::string CheckNomSection(const NomSection& section, const VehicleProfile& vehicle,
                            const NomTable::VehicleClassTable& classes) {
  const auto row = ClassRow(vehicle);
  if (!row) return {};
  const auto& T = vehicle.T;
  // For example, MaxLoad 20, T[2] 1000 and T[40] 15000 give 20 + 15 = 35.
  const double gross = section.MaxLoad * T[2] / 1000 + T[40] / 1000.0;
  std::optional<size_t> column;
  bool checked = true;
  const std::string& c = section.Classification;
  for (size_t k = 0; k < kRoadClasses.size(); ++k)
    if (c.find(kRoadClasses[k]) != std::string::npos) column = k;
  if (c.find('R') != std::string::npos) checked = false;
  // "N/D" must be excluded by name, because its "D" would otherwise select column 4.
  if (c == "N/D" || !column) checked = false;
  if (!checked) return {};
  return WithoutFirstBar(Limits(vehicle, classes, row, *column, gross, "|Altura vehicular excedido"));
}

std::string CheckNomSegment(std::string_view nomClass, double load, int32_t kindCode, const VehicleProfile& vehicle,
                            const NomTable::VehicleClassTable& classes) {
  const auto row = ClassRow(vehicle);
  const auto& T = vehicle.T;
  const float gross = static_cast<float>(T[2] * load / 1000 + T[40] / 1000.0f);
  // Only row 0 is exempt. An unknown class (no row) goes on, and Limits then checks only width and
  // height.
  if (row == size_t{0}) return {};
  if (kindCode >= 6 && kindCode <= 9) return {};
  for (size_t k = 0; k < kRoadClasses.size(); ++k)
    if (nomClass == kRoadClasses[k])
      return WithoutFirstBar(Limits(vehicle, classes, row, k, gross, "|Altura vehicular excedida"));
  // The comparison is exact, so a code with extra spaces matches neither a class nor "N.C." and
  // yields an empty text.
  if (nomClass == "N.C.") return "Carretera no clasificada";
  return {};
}

}  // namespace NomChecks
