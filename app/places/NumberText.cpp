/*
 * Reads numbers from typed text and formats singles for display. LeadingNumber strips blanks,
 * scans the longest number-shaped prefix and hands it to from_chars; TypedNumber first turns
 * commas into points; the coordinate helpers narrow the result to a single, reading 0 when it does
 * not fit.
 */
#include "app/places/NumberText.h"

#include "app/core/NumberFormat.h"
#include "app/core/NumberLocaleQt.h"

#include <QString>
#include <charconv>
#include <cmath>
#include <limits>

namespace PlaceText {

double LeadingNumber(std::string_view text) {
  // The longest prefix shaped like a number, with the blanks taken out.
  std::string s;
  for (char c : text)
    if (c != ' ' && c != '\t' && c != '\n' && c != '\r') s += c;
  size_t i = 0;
  auto digits = [&] {
    size_t start = i;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i;
    return i > start;
  };
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
  bool mantissa = digits();
  // Digits are needed on one side of the point: ".5" and "5." read, "." alone reads 0.
  if (i < s.size() && s[i] == '.') {
    ++i;
    mantissa = digits() || mantissa;
  }
  if (!mantissa) return 0;
  size_t end = i;
  // The exponent is kept only when digits follow, so "2E" reads 2; a 'd' or 'D' becomes 'e' for
  // from_chars.
  if (i < s.size() && (s[i] == 'e' || s[i] == 'E' || s[i] == 'd' || s[i] == 'D')) {
    ++i;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    if (digits()) {
      s[end] = 'e';
      end = i;
    }
  }
  // from_chars reads '.' whatever the C locale says; a number out of range reads 0.
  const char* first = s.data();
  // from_chars does not take a leading '+'.
  if (*first == '+') ++first;
  double v = 0;
  std::from_chars(first, s.data() + end, v);
  return std::isfinite(v) ? v : 0;
}

double TypedNumber(std::string_view text) {
  std::string s(text);
  for (char& c : s)
    if (c == ',') c = '.';
  return LeadingNumber(s);
}

float AsCoordinate(double value) {
  // Written negated so that NaN also reads 0.
  if (!(std::fabs(value) <= std::numeric_limits<float>::max())) return 0;
  return static_cast<float>(value);
}

float TypedCoordinate(std::string_view text) { return AsCoordinate(TypedNumber(text)); }

std::string LocaleNumber(float value) {
  return NumberFormat::Shortest(value, {ShownNumbers().decimal, "", ShownNumbers().minus});
}

}  // namespace PlaceText
