/*
 * Decides where the program's data lives and keeps the writable copy in step with the bundled one.
 * PrepareDataFolder fills in the folder paths, creates the writable folder and calls
 * SyncDataFiles, falling back to the install copy on any failure. SyncDataFiles copies missing
 * files and, when the bundled data version is newer, the files a data update replaces, each
 * through CopyFileReplacing. The legacy-vehicle import runs only in a writable folder of the
 * user's own, and only until the license marker is set.
 */
#include "app/core/DataFolders.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <stdexcept>

#include "app/core/CoreContext.h"
#include "app/core/CoreSettings.h"
#include "app/core/DataVersion.h"
#include "platform/files/ReplaceFile.h"

namespace DataFolders {
namespace {

const QStringList kPoiAndZip = {"31602.stp", "31702.stp", "31603.stp", "31703.stp", "31605.stp", "31705.stp",
                                "31606.stp", "31706.stp", "31607.stp", "31707.stp", "31608.stp", "31708.stp",
                                "31305.stp"};
const QStringList kNetwork = {"attribute.bin",    "coord.bin",        "coord3.bin", "dist.bin",
                              "link.bin",         "node.bin",         "roadname01.bin", "roadnumber01.bin",
                              "spatialindex.bin"};

QStringList RoadsAndTables() {
  QStringList l;
  // Yields "31001.stp" to "31009.stp"; the next loop yields "31101.stp" to "31109.stp".
  for (int i = 1; i <= 9; ++i) l << QStringLiteral("3100%1.stp").arg(i);
  for (int i = 1; i <= 9; ++i) l << QStringLiteral("3110%1.stp").arg(i);
  l << "31220.stp" << "31401.stp" << "31804.stp";
  return l;
}

QString In(const QString& folder, const QString& name) { return folder + QLatin1Char('/') + name; }

}  // namespace

const QStringList& RefreshedFiles() {
  // Built once on first use. 31810.stp and 31803B.stp come first and are copied only when missing,
  // since UpdatedFiles leaves them out.
  static const QStringList files = [] {
    QStringList l = {"31810.stp", "31803B.stp"};
    l << RoadsAndTables() << kNetwork << kPoiAndZip;
    return l;
  }();
  return files;
}

const QStringList& UpdatedFiles() {
  static const QStringList files = [] {
    QStringList l = kPoiAndZip;
    l << RoadsAndTables() << kNetwork;
    return l;
  }();
  return files;
}

// An empty path counts as no folder.
bool FolderExists(const QString& folder) { return !folder.isEmpty() && QFileInfo(folder).isDir(); }

bool CopyFileReplacing(const QString& from, const QString& to) {
  QFile src(from);
  // The source is opened before ReplaceFile is called, so a missing source leaves the target
  // untouched.
  if (!src.open(QIODevice::ReadOnly)) return false;
  try {
    // The callback writes the whole copy into the temporary path that ReplaceFile gives it, and
    // signals failure by throwing.
    platform::files::ReplaceFile(QFile::encodeName(to).toStdString(), [&](const std::filesystem::path& tmp) {
      QFile dst(QFile::decodeName(tmp.c_str()));
      if (!dst.open(QIODevice::WriteOnly | QIODevice::Truncate)) throw std::runtime_error("cannot create");
      // The copy goes through a 64 KiB buffer on the stack.
      char buf[1 << 16];
      for (;;) {
        const qint64 n = src.read(buf, sizeof buf);
        // A read error or a short write throws; n == 0 is the end of the file and ends the loop.
        if (n < 0 || (n > 0 && dst.write(buf, n) != n)) throw std::runtime_error("cannot copy");
        if (n == 0) break;
      }
      // The flush makes a write error show up inside the callback, before ReplaceFile finishes.
      if (!dst.flush()) throw std::runtime_error("cannot copy");
    });
  } catch (const platform::files::ReplaceError&) {
    return false;
  }
  return true;
}

bool SyncDataFiles(CoreContext& app) {
  const QString& data = app.core.DataFolder;
  const QString& install = app.core.InstallDataFolder;
  for (const QString& f : RefreshedFiles())
    if (!QFile::exists(In(data, f)) && !CopyFileReplacing(In(install, f), In(data, f))) return false;
  auto vd = DataVersion::ReadDataVersion(In(data, DataVersion::kDataVersionFile).toStdString());
  auto vi = DataVersion::ReadDataVersion(In(install, DataVersion::kDataVersionFile).toStdString());
  // An unreadable version file on either side counts as a failure, so the caller falls back to the
  // install copy.
  if (!vd || !vi) return false;
  // A writable version of 0 turns updating off. With data 3 and install 5 the replaceable files
  // are copied again; with data 0 and install 5 nothing is copied.
  if (*vd < *vi && *vd != 0) {
    for (const QString& f : UpdatedFiles())
      if (!CopyFileReplacing(In(install, f), In(data, f))) return false;
  }
  return true;
}

void PrepareDataFolder(CoreContext& app, const std::function<LegacyImport()>& importLegacyVehicles) {
  CoreState& c = app.core;
  // Values set beforehand are kept; only empty ones get the application folder and the generic
  // data location.
  if (c.ProgramFolder.isEmpty()) c.ProgramFolder = QCoreApplication::applicationDirPath();
  if (c.UserDataRoot.isEmpty())
    c.UserDataRoot = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/tramanta");
  c.DataFolder = In(c.UserDataRoot, QStringLiteral("DataMex2"));
  c.InstallDataFolder = In(c.ProgramFolder, QStringLiteral("DataMex2"));
  if (!FolderExists(c.DataFolder) && !QDir().mkpath(c.DataFolder)) {
    // Nothing can be kept in a folder that does not exist: work in the install copy, as after a
    // failed refresh.
    c.DataFolder = c.InstallDataFolder;
    return;
  }
  // Copies made before a failure stay in the user folder, but the run reads from the install copy.
  if (!SyncDataFiles(app)) c.DataFolder = c.InstallDataFolder;
  // What the installation holds is not the user's to change: the import waits.
  if (!importLegacyVehicles || QFileInfo(c.DataFolder).canonicalFilePath() == QFileInfo(c.InstallDataFolder).canonicalFilePath())
    return;
  const QString marker = QStringLiteral("Lic6");
  // Any non-empty stored marker means the import has already run.
  if (!app.settings.GetSetting(CoreSettings::kAppName, CoreSettings::kLicense, marker).isEmpty()) return;
  const LegacyImport done = importLegacyVehicles();
  // NotDone leaves the marker unset, so the next start tries again.
  if (done == LegacyImport::NotDone) return;
  // Told only after an import that wrote the list; the next starts find nothing more to add.
  if (!app.settings.SaveSetting(CoreSettings::kAppName, CoreSettings::kLicense, marker, QStringLiteral("1")) &&
      done == LegacyImport::Saved)
    app.boxes->Message(MarkerNotStoredMessage(app.settings.fileOf(CoreSettings::kAppName)));
}

QString MarkerNotStoredMessage(const QString& settingsFile) {
  return QStringLiteral("No se pudo guardar la configuraci\u00f3n del programa en:\r\n") +
         QDir::toNativeSeparators(settingsFile) +
         QStringLiteral("\r\nLos veh\u00edculos de la versi\u00f3n anterior que falten en la lista se agregar\u00e1n "
                        "de nuevo en cada inicio.");
}

}  // namespace DataFolders
