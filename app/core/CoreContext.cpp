/*
 * Keeps the platform services the caller hands in and creates its own network service; status text
 * goes to the progress display when one is set.
 */
#include "app/core/CoreContext.h"

#include <QDir>

CoreContext::CoreContext(platform::settings::SettingsStore s, platform::shell::Shell sh,
                         std::unique_ptr<platform::ui::MessageBoxes> b)
    : settings(std::move(s)), shell(std::move(sh)), boxes(std::move(b)), inet(std::make_unique<platform::inet::Inet>()) {}

CoreContext::~CoreContext() = default;

void CoreContext::Announce(const QString& text) {
  if (progress) progress->Announce(text);
  else platform::ui::DoEvents();
}

void CoreContext::OpenSavedFile(const QString& path) {
  // Nothing is shown when the shell opened the file, or when there are no message boxes to show it
  // in.
  if (shell.Open(path) || !boxes) return;
  boxes->Message(QStringLiteral("El archivo ha sido exportado con \u00e9xito.\r\n") + QDir::toNativeSeparators(path));
}
