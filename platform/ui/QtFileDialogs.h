// The real common file dialogs and the replace question, modal over a window.
#pragma once
#include "platform/ui/FileDialogs.h"

class QWidget;

namespace platform::ui {

class QtFileDialogs : public FileDialogs {
 public:
  explicit QtFileDialogs(QWidget* parent = nullptr) : parent_(parent) {}
  void setParent(QWidget* parent) { parent_ = parent; }
  QString SaveFileName(const FileDialogSpec& spec) override;
  QString OpenFileName(const FileDialogSpec& spec) override;
  ReplaceAnswer AskReplace() override;

  // The Qt name filter of a "Description|pattern|Description|pattern" filter.
  static QString QtFilter(const QString& filter);

 private:
  QWidget* parent_;
};

}  // namespace platform::ui
