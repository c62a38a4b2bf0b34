/*
 * Formats a route's numbers in the user's locale (ShownNumbers), rewrites a loaded route's stored
 * number texts into a given locale, and upper-cases names. Every text shares the one locale
 * source, so distances, money and relocalised texts use the same grouping and decimal symbols.
 */
#include "app/route/ResultTexts.h"

#include "app/core/NumberFormat.h"
#include "app/core/NumberLocaleQt.h"

#include <QString>

namespace ResultTexts {
namespace {

const NumberFormat::Locale& UserLocale() { return ShownNumbers(); }

}  // namespace

double RoundTo(double value, int decimals) { return NumberFormat::RoundHalfEven(value, decimals); }

std::string DistanceText(double km) {
  // At 999 or below two decimals are kept, so 999 gives "999.00 Kms" in the locale's symbols,
  // while 999.01 is already shown whole.
  if (km > 999) return NumberFormat::Whole(km, UserLocale()) + " Kms";
  return NumberFormat::TwoDecimals(km, UserLocale()) + " Kms";
}

std::string MoneyText(double amount) { return NumberFormat::Money(amount, UserLocale()); }

void InProgramFormat(RouteResult& r, const NumberFormat::Locale& locale) {
  for (std::string* t : {&r.TotalKmText, &r.LoadedKmText, &r.EmptyKmText}) *t = NumberFormat::Relocalise(*t, locale);
  for (std::string& t : r.CostTexts) t = NumberFormat::Relocalise(t, locale);
  for (DirectionItem& d : r.Itinerary) {
    d.KmText = NumberFormat::Relocalise(d.KmText, locale);
    // Only a toll booth's information is a number text (its price); others hold road classes.
    if (d.ItemType == ItemTollBooth) d.Info = NumberFormat::Relocalise(d.Info, locale);
  }
}

void InProgramFormat(RouteResult& r) { InProgramFormat(r, UserLocale()); }

std::string UpperCase(std::string_view text) {
  std::string out(text);
  bool ascii = true;
  for (char& ch : out) {
    // ascii stays true only while every byte is below 0x80.
    ascii = ascii && static_cast<unsigned char>(ch) < 0x80;
    if (ch >= 'a' && ch <= 'z') ch = static_cast<char>(ch - 'a' + 'A');
  }
  if (ascii) return out;
  // A single non-ASCII byte sends the whole text through QString, which also upper-cases the
  // accented letters that the byte loop above leaves unchanged.
  return QString::fromUtf8(out.data(), static_cast<qsizetype>(out.size())).toUpper().toStdString();
}

}  // namespace ResultTexts
