// The locale of every text people read, and its separators as a NumberFormat locale. The program
// is Spanish: it follows the user's regional settings when they are a Spanish locale and writes
// Mexican Spanish otherwise, so a C or English machine never shows an English month or an English
// separator convention.
#pragma once
#include "app/core/NumberFormat.h"

#include <QLocale>
#include <QString>

inline NumberFormat::Locale NumberLocaleOf(const QLocale& locale) {
  return {locale.decimalPoint().toStdString(), locale.groupSeparator().toStdString(),
          locale.negativeSign().toStdString()};
}

// user itself when its language is Spanish, else Mexican Spanish.
QLocale ShownLocaleFor(const QLocale& user);

// ShownLocaleFor the system's locale, taken once.
const QLocale& ShownLocale();

// The separators of ShownLocale().
const NumberFormat::Locale& ShownNumbers();
