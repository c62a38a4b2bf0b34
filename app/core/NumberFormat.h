// Number texts for people and for files. Every function takes the locale whose separators it
// writes; people's texts default to Mexican Spanish, files other programs read use FileLocale()
// ('.' and no grouping) whatever the user's settings. Rounding is halves to even throughout.
#pragma once
#include <string>
#include <string_view>

namespace NumberFormat {

struct Locale {
  std::string decimal = ".";
  std::string group = ",";  // empty: no grouping
  std::string minus = "-";
};

// '.' decimals and ',' thousands.
Locale MexicanSpanish();

// '.' decimals and no thousands separator, for XML, KML and data files.
Locale FileLocale();

// value rounded to the given number of decimals, halves to even.
double RoundHalfEven(double value, int decimals);

// Whether the general form writes large values with an exponent: from 1E+15 for a double and
// 1E+07 for a single, as mantissa, "E", sign and at least two digits (1.2E+07).
enum class Exponent { Never, Large };

// The general form: 15 significant digits for a double, 7 for a single; no grouping, trailing
// fraction zeros and a bare decimal separator dropped. Values that are not numbers write "0" so
// that a reader never meets a text it cannot take.
std::string General(double value, const Locale& locale = MexicanSpanish(), Exponent exponent = Exponent::Never);
std::string General(float value, const Locale& locale = MexicanSpanish(), Exponent exponent = Exponent::Never);

// value rounded to the given decimals and written with them all ("#,##0.00" for 2 with
// grouping); a value that rounds to zero never shows a minus sign.
std::string Fixed(double value, int decimals, const Locale& locale = MexicanSpanish(), bool grouped = true);

// "#,##0"
std::string Whole(double value, const Locale& locale = MexicanSpanish());

// "#,##0.00"
std::string TwoDecimals(double value, const Locale& locale = MexicanSpanish());

// "$ #,##0.00"
std::string Money(double value, const Locale& locale = MexicanSpanish());

// The shortest decimal text of a single that reads back the same, without grouping or exponent.
std::string Shortest(float value, const Locale& locale = MexicanSpanish());

// text with each number of the grouped forms above ("#,##0", "#,##0.00", "$ #,##0.00"), written
// with whatever separators, rewritten with the locale's: a separator before the last exactly two
// digits of a number is its decimal one, separators before three digits group. Numbers of any other
// shape and the rest of the text are kept, so a text from a file written under another locale reads
// as the program writes.
std::string Relocalise(std::string_view text, const Locale& locale);

}  // namespace NumberFormat
