#include "app/route/ResultTexts.h"

#include "app/core/NumberFormat.h"
#include "app/core/NumberLocaleQt.h"

#include <QLocale>
#include <QString>

namespace ResultTexts {
namespace {

const NumberFormat::Locale& UserLocale() {
  static const NumberFormat::Locale locale = NumberLocaleOf(QLocale::system());
  return locale;
}

}  // namespace

double RoundTo(double value, int decimals) { return NumberFormat::RoundHalfEven(value, decimals); }

std::string DistanceText(double km) {
  if (km > 999) return NumberFormat::Whole(km, UserLocale()) + " Kms";
  return NumberFormat::TwoDecimals(km, UserLocale()) + " Kms";
}

std::string MoneyText(double amount) { return NumberFormat::Money(amount, UserLocale()); }

std::string UpperCase(std::string_view text) {
  std::string out(text);
  bool ascii = true;
  for (char& ch : out) {
    ascii = ascii && static_cast<unsigned char>(ch) < 0x80;
    if (ch >= 'a' && ch <= 'z') ch = static_cast<char>(ch - 'a' + 'A');
  }
  if (ascii) return out;
  return QString::fromUtf8(out.data(), static_cast<qsizetype>(out.size())).toUpper().toStdString();
}

}  // namespace ResultTexts
