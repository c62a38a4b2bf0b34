#include "app/route/ResultTexts.h"

#include <QLocale>
#include <QString>
#include <cmath>

namespace ResultTexts {
namespace {

std::string Grouped(double value, int decimals) {
  static const QLocale locale = [] {
    QLocale l = QLocale::system();
    l.setNumberOptions(QLocale::DefaultNumberOptions);  // the C locale omits grouping otherwise
    return l;
  }();
  return locale.toString(value + 0.0, 'f', decimals).toStdString();  // never "-0"
}

}  // namespace

double RoundTo(double value, int decimals) {
  const double scale = std::pow(10.0, decimals);
  return std::nearbyint(value * scale) / scale;
}

std::string DistanceText(double km) {
  if (km > 999) return Grouped(RoundTo(km, 0), 0) + " Kms";
  return Grouped(RoundTo(km, 2), 2) + " Kms";
}

std::string MoneyText(double amount) { return "$ " + Grouped(RoundTo(amount, 2), 2); }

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
