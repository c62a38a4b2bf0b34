/*
 * Stores string settings in one INI file per application name under root_, and opens a fresh
 * QSettings on that file for each call. Reads fall back to the given default. Writes and deletes
 * sync at once, so each call's result reflects the file's state.
 */
#include "platform/settings/SettingsStore.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QStandardPaths>
#include <QStringList>

namespace platform::settings {

// An empty root means the user's configuration folder from DefaultRoot.
SettingsStore::SettingsStore(QString root) : root_(root.isEmpty() ? DefaultRoot() : std::move(root)) {}

QString SettingsStore::DefaultRoot() {
  return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QStringLiteral("/tramanta");
}

QString SettingsStore::fileOf(const QString& app) const {
  QString name = app;
  // For example, "a/b" is stored in root_/a_b.ini.
  name.replace(QLatin1Char('/'), QLatin1Char('_'));  // an application name never leaves the folder
  return root_ + QLatin1Char('/') + name + QStringLiteral(".ini");
}

QString SettingsStore::GetSetting(const QString& app, const QString& section, const QString& key,
                                  const QString& def) const {
  QSettings s(fileOf(app), QSettings::IniFormat);
  // A file that cannot be read or parsed gives def, the same as a missing key.
  if (s.status() != QSettings::NoError) return def;
  QVariant v = s.value(section + QLatin1Char('/') + key);
  if (!v.isValid()) return def;
  // A hand-edited value with commas comes back as a list; keep it as the text it was.
  if (v.typeId() == QMetaType::QStringList) return v.toStringList().join(QStringLiteral(", "));
  return v.toString();
}

bool SettingsStore::SaveSetting(const QString& app, const QString& section, const QString& key, const QString& value) {
  // The folder is created first, and false is returned when it cannot be.
  if (!QDir().mkpath(root_)) return false;
  QSettings s(fileOf(app), QSettings::IniFormat);
  s.setValue(section + QLatin1Char('/') + key, value);
  // sync writes the value now, so the status returned covers the write itself.
  s.sync();
  return s.status() == QSettings::NoError;
}

bool SettingsStore::DeleteSetting(const QString& app, const QString& section, const QString& key) {
  // Both empty removes the whole file; a file that does not exist counts as success.
  if (section.isEmpty() && key.isEmpty()) {
    QFile f(fileOf(app));
    return !f.exists() || f.remove();
  }
  QSettings s(fileOf(app), QSettings::IniFormat);
  // An empty key removes the section group with every key in it.
  s.remove(key.isEmpty() ? section : section + QLatin1Char('/') + key);
  s.sync();
  return s.status() == QSettings::NoError;
}

}  // namespace platform::settings
