// A character limit on what the user types into a line box (the vehicle and route-point windows'
// boxes): typing stops at the limit, while a longer text the window itself puts there is kept
// whole (a box's own maximum length would cut it).
#pragma once
#include <QObject>

class QLineEdit;

namespace platform::ui {

class TypingLimit : public QObject {
 public:
  // Installs itself on the box (as its child).
  TypingLimit(QLineEdit* box, int limit);
  int limit() const { return limit_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* e) override;

 private:
  QLineEdit* box_;
  int limit_;
};

}  // namespace platform::ui
