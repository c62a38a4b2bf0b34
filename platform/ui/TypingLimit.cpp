/*
 * Swallows printable key presses once the box's text, less any selection they would replace,
 * reaches the limit.
 */
#include "platform/ui/TypingLimit.h"

#include <QKeyEvent>
#include <QLineEdit>

namespace platform::ui {

TypingLimit::TypingLimit(QLineEdit* box, int limit) : QObject(box), box_(box), limit_(limit) {
  box->installEventFilter(this);
}

bool TypingLimit::eventFilter(QObject* watched, QEvent* e) {
  if (watched == box_ && e->type() == QEvent::KeyPress) {
    const auto* k = static_cast<QKeyEvent*>(e);
    const QString typed = k->text();
    const bool printable = !typed.isEmpty() && typed.at(0).isPrint();
    // With limit 5 and text abcde, cd selected leaves 3, so typing passes; with nothing selected
    // it stops.
    if (printable && box_->text().size() - box_->selectedText().size() >= limit_) return true;
  }
  return QObject::eventFilter(watched, e);
}

}  // namespace platform::ui
