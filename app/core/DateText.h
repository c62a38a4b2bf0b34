// Dates as people read them: the short date of the shown locale (NumberLocaleQt.h) with the year
// always in four digits, so the results tab, the text report and the printed summary read
// 15/12/2026 in Mexican Spanish, in step with the PDF report's 15 / 12 / 2026.
#pragma once
#include <QDate>
#include <QLocale>
#include <QString>

namespace DateText {

QString ShortDate(const QDate& date, const QLocale& locale);
QString ShortDate(const QDate& date);

// A stored date: days since 1899-12-30, the time of day ignored.
QString ShortDate(double serial);

}  // namespace DateText
