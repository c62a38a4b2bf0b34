#include "app/core/NumberFormat.h"

#include <charconv>
#include <cmath>
#include <cstdlib>

namespace NumberFormat {
namespace {

// A plain "[-]digits[.digits]" text with the locale's symbols put in.
std::string Localise(const std::string& plain, const Locale& locale, bool grouped) {
  std::string out;
  size_t i = 0;
  if (!plain.empty() && plain[0] == '-') {
    out = locale.minus;
    i = 1;
  }
  size_t dot = plain.find('.');
  size_t intEnd = dot == std::string::npos ? plain.size() : dot;
  for (size_t k = i; k < intEnd; ++k) {
    if (grouped && !locale.group.empty() && k > i && (intEnd - k) % 3 == 0) out += locale.group;
    out += plain[k];
  }
  if (dot != std::string::npos) out += locale.decimal + plain.substr(dot + 1);
  return out;
}

// "1.2345e+20" or "1e-05" as fixed notation; texts without an exponent pass unchanged.
std::string ExpandExponent(const std::string& s) {
  size_t e = s.find('e');
  if (e == std::string::npos) return s;
  int exp = std::atoi(s.c_str() + e + 1);
  std::string sign, digits;
  int intDigits = 0;
  for (size_t k = 0; k < e; ++k) {
    char c = s[k];
    if (c == '-') sign = "-";
    else if (c == '.') intDigits = static_cast<int>(digits.size());
    else digits += c;
  }
  if (s.find('.') == std::string::npos || s.find('.') > e) intDigits = static_cast<int>(digits.size());
  int point = intDigits + exp;  // digits before the decimal point
  std::string out;
  if (point <= 0) out = "0." + std::string(static_cast<size_t>(-point), '0') + digits;
  else if (point >= static_cast<int>(digits.size()))
    out = digits + std::string(static_cast<size_t>(point) - digits.size(), '0');
  else out = digits.substr(0, static_cast<size_t>(point)) + "." + digits.substr(static_cast<size_t>(point));
  return sign + out;
}

std::string TrimFraction(std::string s) {
  if (s.find('.') == std::string::npos) return s;
  while (s.back() == '0') s.pop_back();
  if (s.back() == '.') s.pop_back();
  return s;
}

// "1.2e+07" as "1.2E+07"; the exponent keeps at least two digits.
std::string UpperExponent(const std::string& s, const Locale& locale) {
  size_t e = s.find('e');
  std::string exp = s.substr(e + 2);
  while (exp.size() > 2 && exp[0] == '0') exp.erase(0, 1);
  return Localise(TrimFraction(s.substr(0, e)), locale, false) + "E" + s[e + 1] + exp;
}

template <typename T>
std::string GeneralOf(T value, int digits, const Locale& locale, Exponent exponent) {
  if (!std::isfinite(value) || value == 0) return "0";
  char buf[64];
  if (exponent == Exponent::Large) {
    auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific, digits - 1);
    if (res.ec != std::errc()) return "0";
    std::string sci(buf, res.ptr);
    // Decide on the rounded value: 9999999.5 as a single reads 1E+07.
    if (std::atoi(sci.c_str() + sci.find('e') + 1) >= digits) return UpperExponent(sci, locale);
  }
  auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::general, digits);
  if (res.ec != std::errc()) return "0";
  return Localise(TrimFraction(ExpandExponent(std::string(buf, res.ptr))), locale, false);
}

}  // namespace

Locale MexicanSpanish() { return Locale{".", ",", "-"}; }

Locale FileLocale() { return Locale{".", "", "-"}; }

double RoundHalfEven(double value, int decimals) {
  const double scale = std::pow(10.0, decimals);
  return std::nearbyint(value * scale) / scale;
}

std::string General(double value, const Locale& locale, Exponent exponent) {
  return GeneralOf(value, 15, locale, exponent);
}

std::string General(float value, const Locale& locale, Exponent exponent) {
  return GeneralOf(value, 7, locale, exponent);
}

std::string Fixed(double value, int decimals, const Locale& locale, bool grouped) {
  if (!std::isfinite(value)) value = 0;
  const double rounded = RoundHalfEven(value, decimals) + 0.0;  // -0 becomes 0
  char buf[400];
  auto res = std::to_chars(buf, buf + sizeof buf, rounded, std::chars_format::fixed, decimals);
  if (res.ec != std::errc()) return "0";
  std::string plain(buf, res.ptr);
  if (plain[0] == '-' && plain.find_first_not_of("-0.") == std::string::npos) plain.erase(0, 1);
  return Localise(plain, locale, grouped);
}

std::string Whole(double value, const Locale& locale) { return Fixed(value, 0, locale, true); }

std::string TwoDecimals(double value, const Locale& locale) { return Fixed(value, 2, locale, true); }

std::string Money(double value, const Locale& locale) { return "$ " + TwoDecimals(value, locale); }

std::string Shortest(float value, const Locale& locale) {
  char buf[64];
  auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed);
  std::string plain = res.ec == std::errc() ? std::string(buf, res.ptr) : std::string("0");
  return Localise(plain, locale, false);
}

}  // namespace NumberFormat
