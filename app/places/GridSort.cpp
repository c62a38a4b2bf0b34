#include "app/places/GridSort.h"

#include <charconv>
#include <cmath>
#include <optional>

namespace PlaceGrids {
namespace {

// The whole cell as a number, blanks around allowed; an empty cell is text.
std::optional<double> CellNumber(const std::string& cell) {
  size_t b = cell.find_first_not_of(' ');
  if (b == std::string::npos) return std::nullopt;
  size_t e = cell.find_last_not_of(' ') + 1;
  const char* first = cell.data() + b;
  if (*first == '+') ++first;
  double v = 0;
  auto [ptr, ec] = std::from_chars(first, cell.data() + e, v);
  if (ec != std::errc() || ptr != cell.data() + e || !std::isfinite(v)) return std::nullopt;
  return v;
}

}  // namespace

bool GenericLess(const std::string& a, const std::string& b) {
  std::optional<double> na = CellNumber(a), nb = CellNumber(b);
  if (na && nb) return *na < *nb;
  if (na.has_value() != nb.has_value()) return na.has_value();
  return a < b;
}

}  // namespace PlaceGrids
