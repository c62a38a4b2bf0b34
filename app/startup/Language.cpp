#include "app/startup/Language.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>
#include <utility>

#include "app/core/NumberLocaleQt.h"

namespace Startup {
namespace {

// Qt's texts that its Spanish catalogue lacks (the file icon provider's names of the kinds in
// the file dialog's list, "Folder" beside a folder) or gives in the usage of Spain ("fichero"):
// asked before the catalogue, they win.
class MissingTexts : public QTranslator {
 public:
  using QTranslator::QTranslator;
  bool isEmpty() const override { return false; }
  QString translate(const char* context, const char* source, const char* = nullptr, int = -1) const override {
    static const struct {
      const char* context;
      const char* english;
      const char* spanish;
    } kTexts[] = {
        {"QAbstractFileIconProvider", "Drive", "Unidad"},
        {"QAbstractFileIconProvider", "Folder", "Carpeta"},
        {"QAbstractFileIconProvider", "Shortcut", "Acceso directo"},
        {"QAbstractFileIconProvider", "Unknown", "Desconocido"},
        {"QFileDialog", "File &name:", "&Nombre de archivo:"},
        {"QFileDialog", "Files of type:", "Archivos de tipo:"},
    };
    for (const auto& t : kTexts)
      if (qstrcmp(context, t.context) == 0 && qstrcmp(source, t.english) == 0) return QString::fromUtf8(t.spanish);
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
  QCoreApplication::installTranslator(new MissingTexts(&app));
}

}  // namespace Startup
