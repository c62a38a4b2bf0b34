#include "tools/databuild/RoadNumbers.h"

#include "app/core/TextHelpers.h"

namespace databuild {
namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

std::string_view OneNumber(std::string_view ref) {
  auto upper = [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; };
  if (ref.size() < 4 || upper(ref[0]) != 'M' || upper(ref[1]) != 'E' || upper(ref[2]) != 'X') return ref;
  std::string_view rest = ref.substr(3);
  while (!rest.empty() && (rest.front() == ' ' || rest.front() == '-')) rest.remove_prefix(1);
  // "MEXICALI", "MEX" alone: not a designation before a number.
  if (rest.empty() || !IsDigit(rest.front())) return ref;
  while (rest.size() > 1 && rest.front() == '0' && IsDigit(rest[1])) rest.remove_prefix(1);
  return rest;
}

}  // namespace

std::string RoadNumber(std::string_view ref) {
  std::string out;
  for (const std::string_view piece : TextHelpers::Split(ref, ";")) {
    const std::string one = TextHelpers::Trim(piece);
    if (one.empty()) continue;
    if (!out.empty()) out += ';';
    out += OneNumber(one);
  }
  return out;
}

}  // namespace databuild
