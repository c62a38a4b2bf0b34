// The real common file dialogs and the replace question, modal over a window.
#pragma once
#include "platform/ui/FileDialogs.h"

class QWidget;

namespace platform::settings {
class SettingsStore;
}

namespace platform::ui {

class QtFileDialogs : public FileDialogs {
 public:
  explicit QtFileDialogs(QWidget* parent = nullptr) : parent_(parent) {}
  void setParent(QWidget* parent) { parent_ = parent; }
  // A dialog whose caller names no folder (spec.folder, or a file name with its folder) starts in
  // the folder of the last file chosen in such a dialog, kept in the store under the application
  // name (section "Dialogs", key "LastFolder"), or else in the user's documents folder. Without a
  // store it starts in the documents folder every time.
  void RememberFoldersIn(settings::SettingsStore* store, const QString& app);
  QString SaveFileName(const FileDialogSpec& spec) override;
  QString OpenFileName(const FileDialogSpec& spec) override;
  ReplaceAnswer AskReplace() override;

  // The Qt name filter of a "Description|pattern|Description|pattern" filter.
  static QString QtFilter(const QString& filter);

 private:
  QString StartFolder() const;
  void Remember(const QString& chosen);

  QWidget* parent_;
  settings::SettingsStore* store_ = nullptr;
  QString app_;
};

}  // namespace platform::ui
