#include "app/startup/Language.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include "app/core/NumberLocaleQt.h"

namespace Startup {

void UseSpanish(QCoreApplication& app) {
  QLocale::setDefault(ShownLocale());
  auto* qt = new QTranslator(&app);
  if (qt->load(QStringLiteral("qtbase_es"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
    QCoreApplication::installTranslator(qt);
  else
    delete qt;
}

}  // namespace Startup
