/*
 * Pins down how Variant behaves as an automation value: the type tag and text form of each type,
 * coercions that round halves to even and trim numeric text, overflow and mismatch errors, and
 * by-reference variants that write through to the caller's variable.
 */
#include "platform/automation/Variant.h"

#include <gtest/gtest.h>

#include "platform/automation/AutomationError.h"
#include "platform/automation/Dispatch.h"

namespace platform::automation {
namespace {

TEST(Variant, CarriesEachAutomationType) {
  struct Case {
    Variant v;
    VarType type;
    const char* text;
  } cases[] = {
      {Variant(int16_t(-7)), VarType::I2, "-7"},
      {Variant(int32_t(123456)), VarType::I4, "123456"},
      {Variant(1.5f), VarType::R4, "1.5"},
      {Variant(-99.25), VarType::R8, "-99.25"},
      {Variant("Jesús"), VarType::BStr, "Jesús"},
      {Variant(true), VarType::Bool, "True"},
      {Variant(uint8_t(200)), VarType::UI1, "200"},
      {Variant::Date(45000.5), VarType::Date, "45000.5"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.v.Type(), c.type) << Describe(c.v);
    EXPECT_EQ(c.v.ToBStr(), c.text);
  }
  // True is stored as -1 and false as 0, and true converted to I4 is also -1.
  EXPECT_EQ(Variant(true).BoolValue(), -1);
  EXPECT_EQ(Variant(false).BoolValue(), 0);
  EXPECT_EQ(Variant(true).ToI4(), -1);
}

TEST(Variant, CoercesLikeAutomation) {
  EXPECT_EQ(Variant(2.5).ToI4(), 2);  // half to even
  // Halves go to the even neighbour: 2.5 gives 2, 3.5 gives 4 and -2.5 gives -2.
  EXPECT_EQ(Variant(3.5).ToI4(), 4);
  EXPECT_EQ(Variant(-2.5).ToI2(), -2);
  EXPECT_EQ(Variant("  42 ").ToI4(), 42);
  EXPECT_DOUBLE_EQ(Variant("19.5").ToR8(), 19.5);
  EXPECT_FLOAT_EQ(Variant(int32_t(3)).ToR4(), 3.0f);
  EXPECT_TRUE(Variant(int32_t(5)).ToBool());
  EXPECT_TRUE(Variant("True").ToBool());
  EXPECT_FALSE(Variant(int16_t(0)).ToBool());
  // An empty Variant reads as 0 and as empty text.
  EXPECT_EQ(Variant().ToI4(), 0);
  EXPECT_EQ(Variant().ToBStr(), "");
  EXPECT_EQ(Variant(int32_t(255)).ToUI1(), 255);
}

TEST(Variant, ReportsOverflowAndMismatch) {
  // Runs fn and returns the code of the AutomationError it throws, or S_OK if it throws none.
  auto code = [](auto fn) {
    try {
      fn();
    } catch (const AutomationError& e) {
      return e.Code();
    }
    return S_OK;
  };
  // 40000 is past I2's 32767, 256 is past UI1's 255 and 1e300 is past float's range. Text such as
  // "abc" or "1,5" that cannot be read as a number is a mismatch.
  EXPECT_EQ(code([] { Variant(int32_t(40000)).ToI2(); }), DISP_E_OVERFLOW);
  EXPECT_EQ(code([] { Variant(int32_t(256)).ToUI1(); }), DISP_E_OVERFLOW);
  EXPECT_EQ(code([] { Variant(1e300).ToR4(); }), DISP_E_OVERFLOW);
  EXPECT_EQ(code([] { Variant("abc").ToI4(); }), DISP_E_TYPEMISMATCH);
  EXPECT_EQ(code([] { Variant("1,5").ToR8(); }), DISP_E_TYPEMISMATCH);
}

TEST(Variant, ByReferenceReadsAndWritesTheCallersVariant) {
  Variant link(int32_t(0));
  // Writes made through ref's Target land in link, and reads through ref see link's current value.
  Variant ref = Variant::Ref(link);
  EXPECT_TRUE(ref.IsByRef());
  ref.Target() = Variant(int32_t(77));
  EXPECT_EQ(link.ToI4(), 77);
  EXPECT_EQ(ref.ToI4(), 77);
  Variant refref = Variant::Ref(ref);  // points at the final target, never at a reference
  refref.Target() = Variant(int32_t(5));
  EXPECT_EQ(link.ToI4(), 5);
}

}  // namespace
}  // namespace platform::automation
