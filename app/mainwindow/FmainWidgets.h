// Small widgets of the main window: a frame that can be clicked (the picture-box buttons), the
// background colours that are written only when they change, and the twips of the design.
#pragma once
#include <QColor>
#include <QFont>
#include <QFrame>
#include <QString>

#include "platform/ui/SplashWindow.h"

namespace FmainWidgets {

using platform::ui::ClickableLabel;

inline int Px(int twips) { return twips / 15; }

QFont Arial(double points, bool bold = false);

// The background colour a widget shows.
QColor BackColour(const QWidget* w);
// Sets it, only when it differs (repeated mouse moves then repaint nothing).
void SetBackColour(QWidget* w, const QColor& c);
void SetForeColour(QWidget* w, const QColor& c);

// A picture box used as a button: a frame with its caption label covering most of it; both are
// click targets and report the pointer moving over them.
class PictureButton : public QFrame {
  Q_OBJECT
 public:
  PictureButton(const QString& caption, const QColor& normal, QWidget* parent);
  ClickableLabel* label;
  const QColor normal;

 signals:
  void clicked();

 protected:
  void mouseReleaseEvent(QMouseEvent* e) override;
};

}  // namespace FmainWidgets
