/*
 * Formats dates with the locale's short pattern, widened to a four-digit year.
 */
#include "app/core/DateText.h"

#include "app/core/NumberLocaleQt.h"
#include "app/core/RecordIO.h"

namespace DateText {

QString ShortDate(const QDate& date, const QLocale& locale) {
  QString format = locale.dateFormat(QLocale::ShortFormat);
  // A pattern such as "dd/MM/yy" becomes "dd/MM/yyyy"; a pattern that already holds "yyyy" is left
  // as it is.
  if (!format.contains(QStringLiteral("yyyy"))) format.replace(QStringLiteral("yy"), QStringLiteral("yyyy"));
  return locale.toString(date, format);
}

QString ShortDate(const QDate& date) { return ShortDate(date, ShownLocale()); }

QString ShortDate(double serial) {
  int y = 0, m = 0, d = 0, h = 0, mi = 0, s = 0;
  RecordIO::SerialToDate(serial, y, m, d, h, mi, s);
  return ShortDate(QDate(y, m, d));
}

}  // namespace DateText
