#include "tools/databuild/RoadNumbers.h"

#include <array>
#include <optional>
#include <vector>

#include "app/core/TextHelpers.h"

namespace databuild {
namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
char Upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }
bool IsSeparator(char c) { return c == ' ' || c == '\t' || c == '-' || c == '.'; }

// The federal designations a source writes before a number, longest first so that "MEXICO 200"
// is not read as "MEX" and "ICO 200"; "É" in either case (UTF-8).
constexpr std::array<std::string_view, 4> kDesignations = {"M\xC3\x89XICO", "M\xC3\xA9XICO", "MEXICO", "MEX"};

// The length of the designation ref begins with, ignoring ASCII case; 0 when none.
size_t DesignationLength(std::string_view ref) {
  for (const std::string_view d : kDesignations) {
    if (ref.size() < d.size()) continue;
    bool same = true;
    for (size_t i = 0; i < d.size() && same; ++i) same = Upper(ref[i]) == Upper(d[i]);
    if (same) return d.size();
  }
  return 0;
}

// The bare number of one federal reference ("MEX 023", "Mex. 45"); none when ref is no such.
std::optional<std::string_view> FederalNumber(std::string_view ref) {
  const size_t designation = DesignationLength(ref);
  if (designation == 0) return std::nullopt;
  std::string_view rest = ref.substr(designation);
  while (!rest.empty() && IsSeparator(rest.front())) rest.remove_prefix(1);
  // "MEXICALI", "MEX" alone, "México-Nogales": not a designation before a number.
  if (rest.empty() || !IsDigit(rest.front())) return std::nullopt;
  while (rest.size() > 1 && rest.front() == '0' && IsDigit(rest[1])) rest.remove_prefix(1);
  return rest;
}

}  // namespace

std::string RoadNumber(std::string_view ref) {
  // Only the federal pieces change; any other piece, its blanks too, is kept as the source wrote it.
  std::string out;
  const std::vector<std::string_view> pieces = TextHelpers::Split(ref, ";");
  for (size_t i = 0; i < pieces.size(); ++i) {
    if (i > 0) out += ';';
    const std::string trimmed = TextHelpers::Trim(pieces[i]);
    const std::optional<std::string_view> number = FederalNumber(trimmed);
    out += number ? *number : pieces[i];
  }
  // A number 0 is how sources write "no number".
  if (TextHelpers::Trim(out) == "0") out.clear();
  return out;
}

}  // namespace databuild
