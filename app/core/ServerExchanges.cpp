/*
 * Talks to the product's server during start-up. FetchPage joins a fixed path to the configured
 * base address and decodes the reply through ReplyText. It returns nothing when no base is set or
 * the request throws. The two update checks split a '|'-separated info reply into version,
 * installer size and flags, then compare the version with the local one. They hand over to the
 * Install functions, which ask the user unless silent, give up while AnotherInstanceRunning is
 * set, fetch the installer through DownloadFile and accept it only at its announced length.
 * DownloadNomTable and DownloadNotice store a table file and the notice in shared state.
 */
#include "app/core/ServerExchanges.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <cmath>
#include <limits>

#include "app/core/CoreContext.h"
#include "app/core/CoreSettings.h"
#include "app/core/DataVersion.h"
#include "app/core/NomTable.h"
#include "app/core/RecordIO.h"
#include "platform/text/Cp1252.h"
#include "platform/ui/MessageBox.h"

namespace ServerExchanges {
namespace {

// Appended verbatim to the server base address, so the base must supply any separating slash.
constexpr const char* kSoftwareInfo = "updates2/software/info.htm";
constexpr const char* kRoadsInfo = "updates2/roads/info.htm";
constexpr const char* kSoftwareInstaller = "updates2/software/UpdateSoftware.exe";
constexpr const char* kRoadsInstaller = "updates2/roads/UpdateRoads.exe";
constexpr const char* kNomTable = "licenses/DownloadNOM.html";
constexpr const char* kNotice = "notices/Notice.html";

// A field that is not a number reads as 0. A blank or garbled version field therefore gives latest
// 0, and no update is offered, because local versions are never negative.
double NumberOr0(const QString& field) { return CoreSettings::NumericValue(field).value_or(0.0); }

// An installer size announced by the server, usable only as a positive 32-bit count.
int32_t SizeField(const QString& field) {
  double v = NumberOr0(field);
  // The negated test also rejects NaN. For example, "2048.7" gives 2048 through the cast, "0.5"
  // gives 0, and anything above the int32 range gives 0. A 0 size makes FinishInstallerDownload
  // reject the file later.
  if (!(v >= 1) || v > std::numeric_limits<int32_t>::max()) return 0;
  return static_cast<int32_t>(v);
}

// Any number whose truncation is nonzero means silent: "0.9" gives 0 and "-2" gives 1. A
// non-number gives 0, so the user is asked.
int16_t SilentField(const QString& field) {
  auto v = CoreSettings::NumericValue(field);
  if (!v) return 0;
  double t = std::trunc(*v);
  return t == 0 ? int16_t{0} : int16_t{1};
}

// Checks the downloaded installer; on success tells the user where it is and opens its folder.
// Installers are never started: this system cannot run them and has no way to verify their
// signature.
void FinishInstallerDownload(CoreContext& app, const QString& target, int32_t size) {
  QFileInfo info(target);
  // A missing file, or one that does not have exactly the announced byte count, counts as failed,
  // and the partial file is removed. A failed request in DownloadFile never creates the target, so
  // it also ends here.
  if (size <= 0 || !info.exists() || info.size() != size) {
    app.boxes->Message(QStringLiteral("Actualizaci\u00f3n no completada."));
    QFile::remove(target);
    return;
  }
  app.boxes->Message(QStringLiteral("La actualizaci\u00f3n se descarg\u00f3 en:\n") + QDir::toNativeSeparators(target));
  app.shell.Open(info.absolutePath());
}

}  // namespace

std::optional<QString> FetchPage(CoreContext& app, const char* path) {
  const QString& base = app.core.product.ServerBaseUrl;
  if (base.isEmpty()) return std::nullopt;
  try {
    // Only InetError is turned into nothing here; other exception types reach the caller.
    return ReplyText(app.inet->OpenURL(base + QLatin1String(path)));
  } catch (const platform::inet::InetError&) {
    return std::nullopt;
  }
}

QString ReplyText(const QByteArray& bytes) {
  // Stateless decoding of the whole buffer in one call. If any invalid sequence sets hasError, the
  // raw bytes are converted from CP1252 instead.
  QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  QString text = utf8.decode(bytes);
  if (!utf8.hasError()) return text;
  return QString::fromStdString(platform::text::Cp1252ToUtf8(std::string_view(bytes.constData(), static_cast<size_t>(bytes.size()))));
}

int LocalProgramVersion(const QString& versionText) {
  // Example: "3.1.24" loses its dots to become "3124", and its first three characters give 312. A
  // non-number, or a value outside 0..999, gives 0, which the software check treats as unknown and
  // never updates.
  QString digits = QString(versionText).remove(QLatin1Char('.')).left(3);
  auto v = CoreSettings::NumericValue(digits);
  if (!v || *v < 0 || *v > 999) return 0;
  return static_cast<int>(*v);
}

int LocalDataVersion(const CoreContext& app) {
  // 0 when the file cannot be read or its text is not a number in 0..32767. Otherwise the value is
  // rounded with nearbyint, so "412.6" gives 413.
  auto text = DataVersion::ReadDataVersionText((app.core.DataFolder + QStringLiteral("/31401.stp")).toStdString());
  if (!text) return 0;
  auto v = CoreSettings::NumericValue(QString::fromStdString(*text));
  if (!v || *v < 0 || *v > 32767) return 0;
  return static_cast<int>(std::nearbyint(*v));
}

void CheckForUpdates(CoreContext& app) {
  const QString status = QStringLiteral("Revisando actualizaciones...");
  app.Announce(status);
  CheckSoftwareUpdate(app);
  app.Announce(status);
  CheckRoadsUpdate(app);
  app.Announce(status);
}

void CheckSoftwareUpdate(CoreContext& app) {
  auto reply = FetchPage(app, kSoftwareInfo);
  if (!reply || reply->isEmpty()) return;
  // Layout is version|size|logo, with a silent flag only when there are exactly four fields. For
  // "313|5242880|1", latest is 313, size is 5242880 and the user is asked. A fifth field also
  // leaves silent at 0.
  const QStringList f = reply->split(QLatin1Char('|'));
  if (f.size() < 3) return;
  const double latest = NumberOr0(f[0]);
  const int32_t size = SizeField(f[1]);
  const int16_t silent = f.size() == 4 ? SilentField(f[3]) : int16_t{0};
  auto logo = CoreSettings::NumericValue(f[2]);
  // A non-numeric logo field ends the check before the version comparison. A nonzero logo sets the
  // flag, but a zero never clears it.
  if (!logo) return;  // the logo flag must be a number
  if (*logo != 0) app.core.ShowGeocoderLogo = 1;
  const int local = LocalProgramVersion(app.core.VersionText);
  if (local != 0 && local < latest) InstallSoftwareUpdate(app, size, silent);
}

void CheckRoadsUpdate(CoreContext& app) {
  auto reply = FetchPage(app, kRoadsInfo);
  if (!reply || reply->isEmpty()) return;
  // Layout is version|size, with a silent flag only when there are exactly three fields.
  const QStringList f = reply->split(QLatin1Char('|'));
  if (f.size() < 2) return;
  const double latest = NumberOr0(f[0]);
  const int32_t size = SizeField(f[1]);
  const int16_t silent = f.size() == 3 ? SilentField(f[2]) : int16_t{0};
  const int local = LocalDataVersion(app);
  if (local != 0 && local < latest) InstallRoadsUpdate(app, size, silent);
}

void InstallSoftwareUpdate(CoreContext& app, int32_t size, int16_t silent) {
  if (!silent && !app.boxes->AskYesNo(QStringLiteral("Nueva versi\u00f3n del software disponible.\n\n"
                                                     "\u00bfDesea descargarla autom\u00e1ticamente?"),
                                      QStringLiteral("Nuevo software")))
    return;
  // Checked only after the user agrees, so the question still appears when another instance is
  // running.
  if (app.core.AnotherInstanceRunning) {
    app.boxes->Message(QStringLiteral("No ha sido posible iniciar la actualizaci\u00f3n\n"
                                      "Se han detectado otras instancias de Tramanta ejecut\u00e1ndose.\n"
                                      "Cierre todas las instancias de Tramanta e intente nuevamente."));
    return;
  }
  // A fixed name in the data folder, so each download truncates and replaces the previous
  // installer.
  const QString target = app.core.DataFolder + QStringLiteral("/UpdateSoftware.exe");
  // The announced size doubles as the byte cap for the download.
  DownloadFile(app, app.core.product.ServerBaseUrl + QLatin1String(kSoftwareInstaller), target, 1, size);
  FinishInstallerDownload(app, target, size);
}

void InstallRoadsUpdate(CoreContext& app, int32_t size, int16_t silent) {
  if (!silent && !app.boxes->AskYesNo(QStringLiteral("Nueva versi\u00f3n de carreteras dispobible.\n\n"
                                                     "\u00bfDesea descargarla autom\u00e1ticamente?"),
                                      QStringLiteral("Nuevas carreteras")))
    return;
  if (app.core.AnotherInstanceRunning) {
    app.boxes->Message(QStringLiteral("No ha sido posible iniciar la actualizaci\u00f3n\n"
                                      "Se han detectado que tiene otra instancia de Tramanta abierta.\n"
                                      "Cierre todas las instancias de Tramanta e intente nuevamente."));
    return;
  }
  const QString target = app.core.DataFolder + QStringLiteral("/UpdateRoads.exe");
  DownloadFile(app, app.core.product.ServerBaseUrl + QLatin1String(kRoadsInstaller), target, 2, size);
  FinishInstallerDownload(app, target, size);
}

void DownloadFile(CoreContext& app, const QString& address, const QString& target, int16_t kind, qint64 maxBytes) {
  ProgressDisplay* bar = app.progress;
  // The destructor sends -1 to the bar on every exit path, including the early returns after a
  // failed request or a failed open.
  struct BarGuard {
    ProgressDisplay* bar;
    ~BarGuard() {
      if (bar) bar->Download(-1);
    }
  } guard{bar};
  if (bar) bar->Download(0);
  platform::ui::DoEvents();
  platform::inet::Inet& inet = *app.inet;
  try {
    // An InetError returns before the target is opened, leaving no file for the length check.
    inet.Execute(address, QStringLiteral("GET"), QStringLiteral("Range: bytes=0-\r\n"));
  } catch (const platform::inet::InetError&) {
    return;
  }
  while (inet.StillExecuting()) {
  }
  // A missing or non-numeric Content-Length gives total 0, and the bar then gets no percentages.
  double total = CoreSettings::NumericValue(inet.GetHeader(QStringLiteral("Content-Length"))).value_or(0);
  QFile out(target);
  // The pending request is cancelled so it is not left open when the target cannot be written.
  if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
    inet.Cancel();
    return;
  }
  const QString status = kind == 1 ? QStringLiteral("Descargando actualizaci\u00f3n de software...")
                                   : QStringLiteral("Descargando actualizaci\u00f3n de carreteras...");
  qint64 received = 0;
  for (;;) {
    QByteArray chunk = inet.GetChunk(1024);
    if (out.write(chunk) != chunk.size()) break;
    received += chunk.size();
    // Example: total 4096 and received 1024 give 25. The result is clamped to 0..101.
    if (bar && total > 0) bar->Download(static_cast<int>(std::clamp(std::nearbyint(received / total * 100), 0.0, 101.0)));
    app.Announce(status);
    // The loop also ends on a short write. With maxBytes 5000 it stops after the fifth 1024-byte
    // chunk (5120 bytes), and the length check then rejects the file.
    if (chunk.size() <= 1 || received > maxBytes) break;
  }
  inet.Cancel();
  out.close();
}

void DownloadNomTable(CoreContext& app) {
  auto reply = FetchPage(app, kNomTable);
  // A reply without the class-table marker leaves the stored table as it is.
  if (!reply || reply->isEmpty() || !reply->contains(QLatin1String(NomTable::kClassTableMarker))) return;
  // Written as CP1252 with a trailing CRLF. A write failure is ignored, and start-up goes on.
  const std::string bytes = platform::text::Utf8ToCp1252((*reply + QStringLiteral("\r\n")).toStdString());
  try {
    RecordIO::WriteFileAtomic((app.core.DataFolder + QLatin1Char('/') + NomTable::kFactoryTableFile).toStdString(), bytes);
  } catch (const RecordIO::RecordError&) {
  }
}

void DownloadNotice(CoreContext& app) {
  auto reply = FetchPage(app, kNotice);
  if (!reply || reply->isEmpty() || !reply->contains(QLatin1String("<||>"))) return;
  const QStringList parts = reply->split(QStringLiteral("<||>"));
  // The reply must split into exactly three parts on "<||>", for example "a<||>b<||>c", which are
  // stored in that order.
  if (parts.size() != 3) return;
  app.core.notice = {parts[0], parts[1], parts[2]};
}

}  // namespace ServerExchanges
