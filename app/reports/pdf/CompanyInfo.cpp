/*
 * Reads and stores the company name and logo setting, and keeps a copy of the chosen logo in the
 * data folder. SaveCompany always stores the name first. It then checks the logo path with
 * IsPicture and copies the file through QSaveFile, so the logo setting changes only after the copy
 * is committed.
 */
#include "app/reports/pdf/CompanyInfo.h"

#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QSaveFile>

#include "app/core/CoreSettings.h"
#include "app/reports/pdf/PdfFrame.h"

namespace CompanyInfo {
namespace {

const QString kName = QStringLiteral("Config13");
const QString kLogo = QStringLiteral("Config14");

QString LogoFile(const CoreContext& app) {
  return app.core.DataFolder + QLatin1Char('/') + QString::fromLatin1(PdfReports::kCompanyLogo);
}

// A normal file whose content is a picture the document can read.
bool IsPicture(const QString& path) {
  const QFileInfo info(path);
  // Hidden files and files over 64 MiB are refused before any picture is opened.
  if (!info.isFile() || info.isHidden() || info.size() > 64LL * 1024 * 1024) return false;
  QImageReader reader(path);
  reader.setDecideFormatFromContent(true);
  const QSize size = reader.size();
  // Only the header size is read; e.g. 8000 x 6000 is 48 million pixels and is refused. The
  // product is taken in 64 bits so that int cannot overflow.
  return reader.canRead() && size.isValid() && int64_t(size.width()) * size.height() <= 40'000'000;
}

}  // namespace

Company LoadCompany(const CoreContext& app) {
  return {app.settings.GetSetting(CoreSettings::kAppName, CoreSettings::kConfig, kName),
          app.settings.GetSetting(CoreSettings::kAppName, CoreSettings::kConfig, kLogo)};
}

LogoChange SaveCompany(CoreContext& app, const QString& name, const QString& logoPath) {
  app.settings.SaveSetting(CoreSettings::kAppName, CoreSettings::kConfig, kName, name);
  const QString path = logoPath.trimmed();
  if (path.isEmpty()) {
    app.settings.SaveSetting(CoreSettings::kAppName, CoreSettings::kConfig, kLogo, QString());
    QFile::remove(LogoFile(app));
    return LogoChange::Removed;
  }
  if (!IsPicture(path)) return LogoChange::Invalid;
  QFile source(path);
  QSaveFile target(LogoFile(app));
  if (!source.open(QIODevice::ReadOnly) || !target.open(QIODevice::WriteOnly)) return LogoChange::Failed;
  // A short write fails the copy. The old logo is replaced only when commit succeeds.
  if (target.write(source.readAll()) != source.size() || !target.commit()) return LogoChange::Failed;
  app.settings.SaveSetting(CoreSettings::kAppName, CoreSettings::kConfig, kLogo, path);
  return LogoChange::Copied;
}

}  // namespace CompanyInfo
