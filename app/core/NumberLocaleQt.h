// The separators of a Qt locale as a NumberFormat locale, for texts that follow the user's
// regional settings.
#pragma once
#include "app/core/NumberFormat.h"

#include <QLocale>
#include <QString>

inline NumberFormat::Locale NumberLocaleOf(const QLocale& locale) {
  return {locale.decimalPoint().toStdString(), locale.groupSeparator().toStdString(),
          locale.negativeSign().toStdString()};
}
