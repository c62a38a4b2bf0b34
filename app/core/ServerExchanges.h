// Exchanges with the maker's server at start-up: update information and installers, the
// NOM-012 class table and the notice. Each one is optional and ends quietly on any failure;
// with no server address set, none is attempted.
#pragma once
#include <QByteArray>
#include <QString>
#include <cstdint>
#include <optional>

struct CoreContext;

namespace ServerExchanges {

// The reply as text: UTF-8 when it is valid UTF-8, otherwise the Windows code page.
QString ReplyText(const QByteArray& bytes);

// The reply of a page under the server's base address, or nothing when no server is set or the
// request failed (every request times out).
std::optional<QString> FetchPage(CoreContext& app, const char* path);

// The local program version: VersionText without dots, its first three characters as a number
// (0 when not a number).
int LocalProgramVersion(const QString& versionText);
// The local data version: the first item of "31401.stp" in the data folder (0 when not a number).
int LocalDataVersion(const CoreContext& app);

void CheckForUpdates(CoreContext& app);
void CheckSoftwareUpdate(CoreContext& app);
void CheckRoadsUpdate(CoreContext& app);
void InstallSoftwareUpdate(CoreContext& app, int32_t size, int16_t silent);
void InstallRoadsUpdate(CoreContext& app, int32_t size, int16_t silent);

// Downloads address to target with the download bar of the progress display; kind 1 software, 2 roads.
// Stops once more than maxBytes arrived (the length check then rejects the file). The target is
// closed and the bar hidden in every case.
void DownloadFile(CoreContext& app, const QString& address, const QString& target, int16_t kind, qint64 maxBytes);

void DownloadNomTable(CoreContext& app);
void DownloadNotice(CoreContext& app);

}  // namespace ServerExchanges
