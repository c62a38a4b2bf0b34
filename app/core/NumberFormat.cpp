/*
 * Writes numbers as texts by building a plain text with '.' and '-' through std::to_chars and
 * leaving every locale symbol to Localise, so grouping is decided in one place. General counts
 * significant digits and expands any exponent to_chars chose, unless Exponent::Large keeps one.
 * Fixed rounds halves to even first. Relocalise finds digit runs joined by separators in free text
 * and lets RelocaliseNumber rewrite only grouped shapes.
 */
#include "app/core/NumberFormat.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <vector>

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
    // A group separator goes before each digit except the first that has a multiple of three
    // integer digits from it to the point. For "1234567" one goes in at k = 1 and at k = 4, giving
    // "1,234,567"; starting at i skips a minus.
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
  // Without a point before the 'e', every mantissa digit is an integer digit. "1e-05" has
  // intDigits 1 and point 1 - 5 = -4, so four zeros follow "0." and the text is "0.00001".
  // "1.2345e+20" has point 21 and gets sixteen zeros after "12345".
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
    // A precision of digits - 1 in scientific form gives digits significant digits. The E form is
    // kept when the rounded exponent reaches 15 for a double or 7 for a single; otherwise the
    // general path below runs.
    auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific, digits - 1);
    if (res.ec != std::errc()) return "0";
    std::string sci(buf, res.ptr);
    // Decide on the rounded value: 9999999.5 as a single reads 1E+07.
    if (std::atoi(sci.c_str() + sci.find('e') + 1) >= digits) return UpperExponent(sci, locale);
  }
  auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::general, digits);
  if (res.ec != std::errc()) return "0";
  // to_chars may still pick an exponent for very large or very small values, so it is expanded to
  // fixed digits before trailing zeros are trimmed.
  return Localise(TrimFraction(ExpandExponent(std::string(buf, res.ptr))), locale, false);
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The length of a separator that may stand inside a number at text[i] ('.', ',', '\'', a
// no-break or narrow no-break space, or one of the locale's own symbols), 0 when there is none.
size_t SeparatorAt(std::string_view text, size_t i, const Locale& locale) {
  const std::string_view rest = text.substr(i);
  for (std::string_view s : {std::string_view("."), std::string_view(","), std::string_view("'"),
                             std::string_view("\xC2\xA0"), std::string_view("\xE2\x80\xAF"),
                             std::string_view(locale.group), std::string_view(locale.decimal)})
    if (!s.empty() && rest.substr(0, s.size()) == s) return s.size();
  return 0;
}

// One number of digit runs joined by separators, rewritten when it has a grouped form's shape.
std::string RelocaliseNumber(const std::vector<std::string_view>& runs, const std::vector<std::string_view>& seps,
                             std::string_view original, const Locale& locale) {
  const size_t n = seps.size();
  const bool decimal = runs.back().size() == 2;
  const size_t groups = decimal ? n - 1 : n;
  bool shaped = runs.front().size() <= 3 || groups == 0;
  for (size_t k = 1; k <= groups; ++k) shaped = shaped && runs[k].size() == 3 && seps[k - 1] == seps[0];
  if (decimal && groups > 0) shaped = shaped && seps[n - 1] != seps[0];
  if (!decimal && runs.back().size() != 3) shaped = false;
  if (!shaped) return std::string(original);
  std::string out(runs.front());
  for (size_t k = 1; k <= n; ++k) {
    out += (decimal && k == n) ? locale.decimal : locale.group;
    out += runs[k];
  }
  return out;
}

}  // namespace

std::string Relocalise(std::string_view text, const Locale& locale) {
  std::string out;
  size_t i = 0;
  while (i < text.size()) {
    if (!IsDigit(text[i])) {
      out += text[i++];
      continue;
    }
    const size_t start = i;
    std::vector<std::string_view> runs, seps;
    for (;;) {
      const size_t from = i;
      while (i < text.size() && IsDigit(text[i])) ++i;
      runs.push_back(text.substr(from, i - from));
      const size_t sep = i < text.size() ? SeparatorAt(text, i, locale) : 0;
      // A separator joins the number only when a digit follows it, so the full stop in "cost
      // 1,234." stays text. The bound test keeps text[i + sep] in range.
      if (sep == 0 || i + sep >= text.size() || !IsDigit(text[i + sep])) break;
      seps.push_back(text.substr(i, sep));
      i += sep;
    }
    const std::string_view number = text.substr(start, i - start);
    out += seps.empty() ? std::string(number) : RelocaliseNumber(runs, seps, number, locale);
  }
  return out;
}

Locale MexicanSpanish() { return Locale{".", ",", "-"}; }

Locale FileLocale() { return Locale{".", "", "-"}; }

double RoundHalfEven(double value, int decimals) {
  const double scale = std::pow(10.0, decimals);
  // std::nearbyint rounds in the current rounding mode, which is nearest-even by default. 0.125 at
  // two decimals scales to 12.5, which becomes 12, giving 0.12.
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
  // A minus left on a text of zeros only, such as "-0.00", is dropped.
  if (plain[0] == '-' && plain.find_first_not_of("-0.") == std::string::npos) plain.erase(0, 1);
  return Localise(plain, locale, grouped);
}

std::string Whole(double value, const Locale& locale) { return Fixed(value, 0, locale, true); }

std::string TwoDecimals(double value, const Locale& locale) { return Fixed(value, 2, locale, true); }

// The sign follows the currency symbol: -1234.5 reads "$ -1,234.50".
std::string Money(double value, const Locale& locale) { return "$ " + TwoDecimals(value, locale); }

std::string Shortest(float value, const Locale& locale) {
  char buf[64];
  // Fixed form without a precision writes the shortest digits that read back as the same single,
  // never with an exponent. The largest single needs 39 digits, which fits the buffer.
  auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed);
  std::string plain = res.ec == std::errc() ? std::string(buf, res.ptr) : std::string("0");
  return Localise(plain, locale, false);
}

}  // namespace NumberFormat
