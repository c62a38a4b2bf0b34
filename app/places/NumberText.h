// Numbers typed by the user and numbers shown to the user.
#pragma once
#include <string>
#include <string_view>

namespace PlaceText {

// The number at the start of a text, '.' as the decimal point whatever the locale: blanks are
// skipped, reading stops at the first character that cannot continue the number, and a text
// without one reads 0 (an exponent is taken, as in 1E3).
double LeadingNumber(std::string_view text);

// Every "," made "." first, then LeadingNumber: the user may type either separator.
double TypedNumber(std::string_view text);

// A typed longitude or latitude as the single it is stored in: TypedNumber, or 0 (no number) when
// the value does not fit a finite single.
float TypedCoordinate(std::string_view text);
// The same for a value already read.
float AsCoordinate(double value);

// A single-precision value as the shortest decimal text that reads back the same, without an
// exponent, with the decimal separator of the shown locale (app/core/NumberLocaleQt.h).
std::string LocaleNumber(float value);

}  // namespace PlaceText
