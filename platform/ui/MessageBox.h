// Modal message boxes and letting pending window events through. The program talks to boxes
// through MessageBoxes, so logic that asks or tells the user runs headless under a test double;
// the real boxes are in QtMessageBoxes.h, above the widgets.
#pragma once
#include <QString>

namespace platform::ui {

inline const QString kMessageTitle = QStringLiteral("Mensaje");

enum class Answer { Yes, No, Cancel };

class MessageBoxes {
 public:
  virtual ~MessageBoxes() = default;
  // An information box with an OK button.
  virtual void Message(const QString& text, const QString& title = kMessageTitle) = 0;
  // A Yes/No box without icon; true for Yes.
  virtual bool AskYesNo(const QString& text, const QString& title) = 0;
  // A Yes/No/Cancel box without icon, Yes the default. Boxes that cannot cancel answer as
  // AskYesNo does.
  virtual Answer AskYesNoCancel(const QString& text, const QString& title) {
    return AskYesNo(text, title) ? Answer::Yes : Answer::No;
  }
  // An OK/Cancel box without icon, OK the default; true for OK. Boxes without one answer as
  // AskYesNo does.
  virtual bool AskOkCancel(const QString& text, const QString& title) { return AskYesNo(text, title); }
};

// Processes the window events waiting in the queue, then returns.
void DoEvents();

}  // namespace platform::ui
