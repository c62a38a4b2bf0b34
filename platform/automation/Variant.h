#pragma once
// Automation variant: the value types that cross a late-bound call (I2, I4, R4, R8, BSTR,
// BOOL, UI1, DATE), plus a by-reference form that points at the caller's own variant so a
// member can fill [out] and [in, out] arguments. Strings are UTF-8.
#include <cstdint>
#include <string>
#include <string_view>

namespace platform::automation {

using HRESULT = int32_t;

enum class VarType : uint16_t {
  Empty = 0,
  I2 = 2,
  I4 = 3,
  R4 = 4,
  R8 = 5,
  Date = 7,
  BStr = 8,
  Error = 10,
  Bool = 11,
  UI1 = 17,
  ByRef = 0x4000,  // points at another Variant
};

// Booleans cross as -1 (true) and 0 (false); any nonzero value reads as true.
constexpr int16_t VariantTrue = -1;
constexpr int16_t VariantFalse = 0;

class Variant {
 public:
  Variant() = default;
  Variant(int16_t v) : vt_(VarType::I2) { n_.i2 = v; }
  Variant(int32_t v) : vt_(VarType::I4) { n_.i4 = v; }
  Variant(float v) : vt_(VarType::R4) { n_.r4 = v; }
  Variant(double v) : vt_(VarType::R8) { n_.r8 = v; }
  Variant(bool v) : vt_(VarType::Bool) { n_.b = v ? VariantTrue : VariantFalse; }
  Variant(uint8_t v) : vt_(VarType::UI1) { n_.ui1 = v; }
  Variant(std::string v) : vt_(VarType::BStr), s_(std::move(v)) {}
  Variant(const char* v) : vt_(VarType::BStr), s_(v) {}

  // DATE: days since 1899-12-30, the fraction being the time of day.
  static Variant Date(double days);
  static Variant Error(HRESULT code);
  // A by-reference argument: the callee reads and writes `target`.
  static Variant Ref(Variant& target);

  VarType Type() const { return vt_; }
  bool IsEmpty() const { return vt_ == VarType::Empty; }
  bool IsByRef() const { return vt_ == VarType::ByRef; }
  // The variant a by-reference argument points at, or this one.
  Variant& Target() { return vt_ == VarType::ByRef ? *n_.ref : *this; }
  const Variant& Target() const { return vt_ == VarType::ByRef ? *n_.ref : *this; }

  // Coercions in the manner of the automation rules: numbers round half to even into
  // integers, out-of-range values and texts that are not numbers raise AutomationError
  // with DISP_E_OVERFLOW or DISP_E_TYPEMISMATCH. Texts use '.' whatever the locale.
  int16_t ToI2() const;
  int32_t ToI4() const;
  float ToR4() const;
  double ToR8() const;
  bool ToBool() const;
  uint8_t ToUI1() const;
  double ToDate() const;
  std::string ToBStr() const;
  HRESULT ToError() const;

  // Raw access for a known type.
  int16_t BoolValue() const { return n_.b; }

  bool operator==(const Variant& o) const;

 private:
  double Numeric() const;
  VarType vt_ = VarType::Empty;
  union {
    int16_t i2;
    int32_t i4;
    float r4;
    double r8;
    int16_t b;
    uint8_t ui1;
    Variant* ref;
  } n_{};
  std::string s_;
};

// Readable form for test messages: "I4 42", "BSTR \"x\"".
std::string Describe(const Variant& v);

}  // namespace platform::automation
