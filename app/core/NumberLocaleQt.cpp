/*
 * Picks the shown locale once per run: the function-local statics take the system locale on the
 * first call, so later regional changes are not followed.
 */
#include "app/core/NumberLocaleQt.h"

QLocale ShownLocaleFor(const QLocale& user) {
  if (user.language() == QLocale::Spanish) return user;
  return QLocale(QLocale::Spanish, QLocale::Mexico);
}

const QLocale& ShownLocale() {
  static const QLocale shown = ShownLocaleFor(QLocale::system());
  return shown;
}

const NumberFormat::Locale& ShownNumbers() {
  static const NumberFormat::Locale numbers = NumberLocaleOf(ShownLocale());
  return numbers;
}
