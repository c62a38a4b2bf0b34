/*
 * Implements Variant's conversions. Every numeric conversion goes through Numeric, which reads
 * through a by-reference variant and turns any supported type, including numeric or true/false
 * text, into a double. RoundInto or a range check then narrows that double to the target type.
 * ToBStr formats numbers with to_chars, which ignores the locale. operator== compares type and
 * then value after following references, and Describe builds readable text for test messages.
 */
#include "platform/automation/Variant.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>

#include "platform/automation/AutomationError.h"
#include "platform/automation/Dispatch.h"

namespace platform::automation {

std::string AutomationError::CodeText(HRESULT code) {
  char buf[48];
  // The cast to unsigned prints a negative HRESULT as eight hex digits.
  std::snprintf(buf, sizeof buf, "automation error 0x%08X", static_cast<unsigned>(code));
  return buf;
}

Variant Variant::Date(double days) {
  Variant v;
  v.vt_ = VarType::Date;
  v.n_.r8 = days;
  return v;
}

Variant Variant::Error(HRESULT code) {
  Variant v;
  v.vt_ = VarType::Error;
  v.n_.i4 = code;
  return v;
}

Variant Variant::Ref(Variant& target) {
  Variant v;
  v.vt_ = VarType::ByRef;
  // Calling Target() here means a reference made from a by-reference variant points straight at
  // the final variant, so references never chain beyond one level.
  v.n_.ref = &target.Target();
  return v;
}

namespace {

bool ParseNumber(std::string_view s, double& out) {
  size_t b = 0, e = s.size();
  while (b < e && (s[b] == ' ' || s[b] == '\t')) ++b;
  while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\t')) --e;
  const char* first = s.data() + b;
  const char* last = s.data() + e;
  // Spaces and tabs are trimmed from both ends, and a leading '+' is skipped because from_chars
  // rejects it. " +1.5 " parses as 1.5, while "" and "+" fail.
  if (first < last && *first == '+') ++first;
  if (first == last) return false;
  auto r = std::from_chars(first, last, out, std::chars_format::general);
  // The whole trimmed text must be consumed, so "12abc" fails.
  return r.ec == std::errc() && r.ptr == last;
}

bool EqualsNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
    if (x != y) return false;
  }
  return true;
}

template <class T>
T RoundInto(double x) {
  if (std::isnan(x)) throw AutomationError(DISP_E_OVERFLOW);
  double r = std::nearbyint(x);  // default rounding: half to even
  // The range test uses the rounded value. For uint8_t, 255.4 rounds to 255 and passes, while -0.6
  // rounds to -1 and overflows. Infinities fail this test as well.
  if (r < static_cast<double>(std::numeric_limits<T>::min()) || r > static_cast<double>(std::numeric_limits<T>::max()))
    throw AutomationError(DISP_E_OVERFLOW);
  return static_cast<T>(r);
}

std::string NumberText(double x, int digits) {
  char buf[64];
  auto r = std::to_chars(buf, buf + sizeof buf, x, std::chars_format::general, digits);
  // The format keeps at most `digits` significant digits, general style: a float 0.1 widened to
  // double prints as "0.1" at 7 digits.
  return std::string(buf, r.ptr);
}

}  // namespace

double Variant::Numeric() const {
  const Variant& v = Target();
  switch (v.vt_) {
    case VarType::Empty: return 0;
    case VarType::I2: return v.n_.i2;
    case VarType::I4: return v.n_.i4;
    case VarType::R4: return v.n_.r4;
    case VarType::R8:
    case VarType::Date: return v.n_.r8;
    // A Bool is stored as -1 or 0, so ToI4 of true gives -1.
    case VarType::Bool: return v.n_.b ? -1 : 0;
    case VarType::UI1: return v.n_.ui1;
    case VarType::BStr: {
      double d = 0;
      if (ParseNumber(v.s_, d)) return d;
      // After numeric parsing fails, "true" and "false" match in any case. Any other text, the
      // empty string included, is a type mismatch.
      if (EqualsNoCase(v.s_, "true")) return -1;
      if (EqualsNoCase(v.s_, "false")) return 0;
      throw AutomationError(DISP_E_TYPEMISMATCH);
    }
    // Error variants land here, so they never convert to a number.
    default: throw AutomationError(DISP_E_TYPEMISMATCH);
  }
}

int16_t Variant::ToI2() const { return RoundInto<int16_t>(Numeric()); }
int32_t Variant::ToI4() const { return RoundInto<int32_t>(Numeric()); }
uint8_t Variant::ToUI1() const { return RoundInto<uint8_t>(Numeric()); }
double Variant::ToR8() const { return Numeric(); }
double Variant::ToDate() const { return Numeric(); }

float Variant::ToR4() const {
  double d = Numeric();
  // Infinity and NaN pass through unchanged; only finite values beyond float's range overflow.
  if (std::isfinite(d) && std::fabs(d) > std::numeric_limits<float>::max()) throw AutomationError(DISP_E_OVERFLOW);
  return static_cast<float>(d);
}

// Any nonzero value reads as true, including 0.5, the text "2" and NaN.
bool Variant::ToBool() const { return Numeric() != 0; }

HRESULT Variant::ToError() const {
  const Variant& v = Target();
  if (v.vt_ == VarType::Error) return v.n_.i4;
  throw AutomationError(DISP_E_TYPEMISMATCH);
}

std::string Variant::ToBStr() const {
  const Variant& v = Target();
  switch (v.vt_) {
    case VarType::Empty: return {};
    case VarType::BStr: return v.s_;
    case VarType::I2: return std::to_string(v.n_.i2);
    case VarType::I4: return std::to_string(v.n_.i4);
    case VarType::UI1: return std::to_string(v.n_.ui1);
    case VarType::R4: return NumberText(v.n_.r4, 7);
    case VarType::R8:
    // With 15 digits, 0.1 prints as "0.1" rather than 0.1000000000000000055.
    case VarType::Date: return NumberText(v.n_.r8, 15);
    case VarType::Bool: return v.n_.b ? "True" : "False";
    default: throw AutomationError(DISP_E_TYPEMISMATCH);
  }
}

bool Variant::operator==(const Variant& o) const {
  const Variant& a = Target();
  const Variant& b = o.Target();
  // Variants of different types are never equal: I2 1 does not equal I4 1.
  if (a.vt_ != b.vt_) return false;
  switch (a.vt_) {
    case VarType::Empty: return true;
    case VarType::I2: return a.n_.i2 == b.n_.i2;
    case VarType::I4:
    case VarType::Error: return a.n_.i4 == b.n_.i4;
    case VarType::R4: return a.n_.r4 == b.n_.r4;
    case VarType::R8:
    // Because this is a plain double comparison, a NaN value is never equal to itself.
    case VarType::Date: return a.n_.r8 == b.n_.r8;
    case VarType::Bool: return a.n_.b == b.n_.b;
    case VarType::UI1: return a.n_.ui1 == b.n_.ui1;
    case VarType::BStr: return a.s_ == b.s_;
    default: return false;
  }
}

std::string Describe(const Variant& v0) {
  const Variant& v = v0.Target();
  switch (v.Type()) {
    case VarType::Empty: return "EMPTY";
    case VarType::I2: return "I2 " + v.ToBStr();
    case VarType::I4: return "I4 " + v.ToBStr();
    case VarType::R4: return "R4 " + v.ToBStr();
    case VarType::R8: return "R8 " + v.ToBStr();
    case VarType::Date: return "DATE " + v.ToBStr();
    // Unlike ToBStr, which gives True/False, this shows the stored number.
    case VarType::Bool: return std::string("BOOL ") + (v.BoolValue() ? "-1" : "0");
    case VarType::UI1: return "UI1 " + v.ToBStr();
    case VarType::BStr: return "BSTR \"" + v.ToBStr() + "\"";
    case VarType::Error: return "ERROR " + AutomationError::CodeText(v.ToError());
    default: return "?";
  }
}

}  // namespace platform::automation
