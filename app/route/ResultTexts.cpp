#include "app/route/ResultTexts.h"

#include <QLocale>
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

}  // namespace ResultTexts
