/*
 * Pins the text forms NumberFormat gives numbers: whole and two-decimal forms with half-to-even
 * rounding and thousands grouping, and money with a "$ " prefix. It also pins a general form with
 * 15 significant digits for doubles and 7 for singles, optional exponents for large values, and
 * Relocalise, which rewrites a grouped number inside a text for another locale. Most forms are
 * checked both in the default locale and in kComma.
 */
#include "app/core/NumberFormat.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace NumberFormat;

namespace {
// The decimal separator comes first and the grouping separator second, as the expected "1.234,50"
// forms show.
const Locale kComma{",", ".", "-"};  // a locale with the separators swapped
}

TEST(NumberFormat, PatternsRoundHalvesToEvenAndGroupThousands) {
  struct Case {
    double value;
    const char* whole;
    const char* two;
    const char* money;
    const char* twoComma;
  } cases[] = {
      {0, "0", "0.00", "$ 0.00", "0,00"},
      {0.125, "0", "0.12", "$ 0.12", "0,12"},
      {0.375, "0", "0.38", "$ 0.38", "0,38"},
      {2.5, "2", "2.50", "$ 2.50", "2,50"},
      {3.5, "4", "3.50", "$ 3.50", "3,50"},
      {999.5, "1,000", "999.50", "$ 999.50", "999,50"},
      {1234.5, "1,234", "1,234.50", "$ 1,234.50", "1.234,50"},
      {1234567.891, "1,234,568", "1,234,567.89", "$ 1,234,567.89", "1.234.567,89"},
      {-1234.5, "-1,234", "-1,234.50", "$ -1,234.50", "-1.234,50"},
      {-0.001, "0", "0.00", "$ 0.00", "0,00"},
      {-0.4, "0", "-0.40", "$ -0.40", "-0,40"},
      {100, "100", "100.00", "$ 100.00", "100,00"},
      {std::nan(""), "0", "0.00", "$ 0.00", "0,00"},
  };
  // Halves go to the even neighbour, so 2.5 gives 2, 3.5 and 999.5 round up to 4 and 1,000, and
  // 0.125 gives 0.12. A result that rounds to zero, such as -0.001, loses its sign, and NaN prints
  // as zero.
  for (const Case& c : cases) {
    EXPECT_EQ(Whole(c.value), c.whole) << c.value;
    EXPECT_EQ(TwoDecimals(c.value), c.two) << c.value;
    // Money puts the minus sign after the "$ " prefix.
    EXPECT_EQ(Money(c.value), c.money) << c.value;
    EXPECT_EQ(TwoDecimals(c.value, kComma), c.twoComma) << c.value;
  }
}

TEST(NumberFormat, GeneralFormKeepsSignificantDigitsWithoutExponentOrGrouping) {
  struct Case {
    double value;
    const char* text;
    const char* comma;
  } cases[] = {
      {0, "0", "0"},
      {-0.0, "0", "0"},
      {12, "12", "12"},
      {-99.125, "-99.125", "-99,125"},
      {1234567.5, "1234567.5", "1234567,5"},
      {0.1 + 0.2, "0.3", "0,3"},  // 15 digits hide the binary tail
      {1.0 / 3, "0.333333333333333", "0,333333333333333"},
      {1e20, "100000000000000000000", "100000000000000000000"},
      {1.5e-7, "0.00000015", "0,00000015"},
      {std::numeric_limits<double>::infinity(), "0", "0"},
  };
  // There is no exponent and no grouping, even for 1e20 or 1.5e-7, and negative zero and infinity
  // both print as "0".
  for (const Case& c : cases) {
    EXPECT_EQ(General(c.value), c.text) << c.value;
    EXPECT_EQ(General(c.value, kComma), c.comma) << c.value;
  }
}

TEST(NumberFormat, SingleGeneralFormHasSevenDigits) {
  // Singles keep seven significant digits: -99.1234567 rounds to -99.12346 and 12345678 to
  // 12345680.
  EXPECT_EQ(General(-99.1234567f), "-99.12346");
  EXPECT_EQ(General(19.35f), "19.35");
  EXPECT_EQ(General(0.1f), "0.1");
  EXPECT_EQ(General(12345678.0f), "12345680");
  EXPECT_EQ(General(25.5f, FileLocale()), "25.5");
}

TEST(NumberFormat, FileLocaleUsesPointAndNoGrouping) {
  EXPECT_EQ(Fixed(1234567.891, 2, FileLocale()), "1234567.89");
  // The fourth argument turns grouping off in a locale that has it.
  EXPECT_EQ(Fixed(1234567.891, 2, kComma, false), "1234567,89");
  EXPECT_EQ(Fixed(-103.4567, 6, FileLocale()), "-103.456700");
  EXPECT_EQ(General(-103.456789, FileLocale()), "-103.456789");
}

TEST(NumberFormat, ShortestSingleReadsBackTheSame) {
  // Shortest gives the fewest digits that read back as the same single, so 20 has no decimals.
  EXPECT_EQ(Shortest(-99.1f), "-99.1");
  EXPECT_EQ(Shortest(19.25f, kComma), "19,25");
  EXPECT_EQ(Shortest(20.0f), "20");
}

TEST(NumberFormat, RoundHalfEvenOnTheScaledValue) {
  EXPECT_EQ(RoundHalfEven(2.5, 0), 2);
  EXPECT_EQ(RoundHalfEven(3.5, 0), 4);
  // 0.125 scaled by 100 is 12.5, which goes to the even 12 before being scaled back.
  EXPECT_EQ(RoundHalfEven(0.125, 2), 0.12);
  EXPECT_EQ(RoundHalfEven(-1.5, 0), -2);
}

TEST(NumberFormat, LargeValuesMayTakeAnExponent) {
  struct Case {
    double value;
    bool single;
    const char* text;
  } cases[] = {
      {12000000, true, "1.2E+07"},  {9999999, true, "9999999"},   {-12345678, true, "-1.234568E+07"},
      {1e15, false, "1E+15"},       {999999999999999, false, "999999999999999"},
      {2.5e100, false, "2.5E+100"}, {123.25, false, "123.25"},    {0.000015, false, "0.000015"},
  };
  // With Exponent::Large, a single switches to exponent form past 7 digits (12000000) and a double
  // past 15 (1e15). Small values such as 0.000015 stay plain, and the exponents shown carry a sign
  // and at least two digits.
  for (const Case& c : cases) {
    std::string text = c.single ? General(static_cast<float>(c.value), FileLocale(), Exponent::Large)
                                : General(c.value, FileLocale(), Exponent::Large);
    EXPECT_EQ(text, c.text) << c.value;
  }
  EXPECT_EQ(General(1.5e7f, kComma, Exponent::Large), "1,5E+07");
}

TEST(NumberFormat, RelocaliseRewritesGroupedFormsFromAnyLocale) {
  // With no grouping separator, the thousands groups are joined, as the 14378,32 expected below
  // shows.
  const Locale noGrouping{",", "", "-"};
  struct Case {
    const char* text;
    const char* mexican;
    const char* comma;
  } cases[] = {
      {"$ 14.378,32", "$ 14,378.32", "$ 14.378,32"},
      {"$ 14,378.32", "$ 14,378.32", "$ 14.378,32"},
      {"$ 1.234.567,89", "$ 1,234,567.89", "$ 1.234.567,89"},
      {"$ 17,81", "$ 17.81", "$ 17,81"},
      {"$ -1.234,50", "$ -1,234.50", "$ -1.234,50"},
      {"999,50 Kms", "999.50 Kms", "999,50 Kms"},
      {"1.000 Kms", "1,000 Kms", "1.000 Kms"},
      {"12.345 Kms", "12,345 Kms", "12.345 Kms"},
      {"1\u00a0234,50 Kms", "1,234.50 Kms", "1.234,50 Kms"},  // a no-break space groups
      {"1'234.50", "1,234.50", "1.234,50"},
      {"0 Kms", "0 Kms", "0 Kms"},
      {"$ 0.00", "$ 0.00", "$ 0,00"},
      // Not a grouped form: kept as written.
      {"12.5", "12.5", "12.5"},
      {"1,234.567", "1,234.567", "1,234.567"},
      {"1,23,456.00", "1,23,456.00", "1,23,456.00"},
      {"12,345,67", "12,345,67", "12,345,67"},
      {"1234,567", "1234,567", "1234,567"},
      {"Sin tarifa", "Sin tarifa", "Sin tarifa"},
      {"01h:05m", "01h:05m", "01h:05m"},
      {"3.", "3.", "3."},
      {"", "", ""},
  };
  // A number counts as grouped when every group after the first has three digits and any decimal
  // part has two, so "1.000" and "12.345" are thousands and "17,81" and "999,50" are decimals.
  // Three decimals, two-digit inner groups, one separator used for both groups and decimals, or a
  // first group over three digits leave the text as written.
  for (const Case& c : cases) {
    EXPECT_EQ(Relocalise(c.text, MexicanSpanish()), c.mexican) << c.text;
    EXPECT_EQ(Relocalise(c.text, kComma), c.comma) << c.text;
  }
  EXPECT_EQ(Relocalise("$ 14,378.32", noGrouping), "$ 14378,32");
  // Rewriting twice changes nothing more.
  EXPECT_EQ(Relocalise(Relocalise("$ 14.378,32", kComma), kComma), "$ 14.378,32");
}
