// The real message boxes, modal over a window.
#pragma once
#include "platform/ui/MessageBox.h"

class QWidget;

namespace platform::ui {

// The real boxes, modal over the given window (or the active one).
class QtMessageBoxes : public MessageBoxes {
 public:
  explicit QtMessageBoxes(QWidget* parent = nullptr) : parent_(parent) {}
  void setParent(QWidget* parent) { parent_ = parent; }
  void Message(const QString& text, const QString& title = kMessageTitle) override;
  bool AskYesNo(const QString& text, const QString& title) override;
  Answer AskYesNoCancel(const QString& text, const QString& title) override;
  bool AskOkCancel(const QString& text, const QString& title) override;

 private:
  QWidget* parent_;
};

}  // namespace platform::ui
