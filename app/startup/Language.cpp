#include "app/startup/Language.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>
#include <utility>

#include "app/core/NumberLocaleQt.h"

namespace Startup {
namespace {

// Qt's Spanish catalogue has no texts for the file icon provider, which names the kinds in the
// file dialog's list ("Folder" beside a folder).
class FileKindTexts : public QTranslator {
 public:
  using QTranslator::QTranslator;
  bool isEmpty() const override { return false; }
  QString translate(const char* context, const char* source, const char* = nullptr, int = -1) const override {
    static const std::pair<const char*, const char*> kTexts[] = {
        {"Drive", "Unidad"}, {"Folder", "Carpeta"}, {"Shortcut", "Acceso directo"}, {"Unknown", "Desconocido"}};
    if (qstrcmp(context, "QAbstractFileIconProvider") != 0) return {};
    for (const auto& [english, spanish] : kTexts)
      if (qstrcmp(source, english) == 0) return QString::fromUtf8(spanish);
    return {};
  }
};

}  // namespace

void UseSpanish(QCoreApplication& app) {
  QLocale::setDefault(ShownLocale());
  auto* qt = new QTranslator(&app);
  if (qt->load(QStringLiteral("qtbase_es"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
    QCoreApplication::installTranslator(qt);
  else
    delete qt;
  QCoreApplication::installTranslator(new FileKindTexts(&app));
}

}  // namespace Startup
