// Exchanges with the maker's server at start-up: update information and installers, the
// NOM-012 class table and the notice. Each one is optional and ends quietly on any failure;
// with no server address set, none is attempted.
#pragma once
#include <QByteArray>
#include <QString>
#include <cstdint>
#include <optional>

struct App;

namespace ServerExchanges {

// The reply as text: UTF-8 when it is valid UTF-8, otherwise the Windows code page.
QString ReplyText(const QByteArray& bytes);

// The local program version: VersionText without dots, its first three characters as a number
// (0 when not a number).
int LocalProgramVersion(const QString& versionText);
// The local data version: the first item of "31401.stp" in the data folder (0 when not a number).
int LocalDataVersion(const App& app);

void CheckForUpdates(App& app);
void CheckSoftwareUpdate(App& app);
void CheckRoadsUpdate(App& app);
void InstallSoftwareUpdate(App& app, int32_t size, int16_t silent);
void InstallRoadsUpdate(App& app, int32_t size, int16_t silent);

// Downloads address to target with the splash window's progress bar; kind 1 software, 2 roads.
// Stops once more than maxBytes arrived (the length check then rejects the file). The target is
// closed and the bar hidden in every case.
void DownloadFile(App& app, const QString& address, const QString& target, int16_t kind, qint64 maxBytes);

void DownloadNomTable(App& app);
void DownloadNotice(App& app);

}  // namespace ServerExchanges
