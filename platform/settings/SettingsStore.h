// The per-user settings store: string values addressed by application name, section and key.
// Each application name is one INI file under the user's configuration folder
// ($XDG_CONFIG_HOME/tramanta/<application name>.ini).
#pragma once
#include <QString>

namespace platform::settings {

class SettingsStore {
 public:
  // root: the folder holding the files; empty means the user's configuration folder.
  explicit SettingsStore(QString root = {});

  const QString& root() const { return root_; }
  static QString DefaultRoot();

  // The stored value, or def when the key is missing or unreadable.
  QString GetSetting(const QString& app, const QString& section, const QString& key, const QString& def = {}) const;
  // False when the value could not be written.
  bool SaveSetting(const QString& app, const QString& section, const QString& key, const QString& value);
  // Deletes one key, one section (key empty) or everything of the application (both empty).
  bool DeleteSetting(const QString& app, const QString& section = {}, const QString& key = {});

  // The file that holds the application's settings, for the messages that name it.
  QString fileOf(const QString& app) const;

 private:
  QString root_;
};

}  // namespace platform::settings
