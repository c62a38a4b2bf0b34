// The start-up window: a logo that can be clicked, a status line, the start-up progress bar and
// a download progress bar (hidden, in the same place, shown only while a file downloads).
#pragma once
#include <QDialog>
#include <QLabel>
#include <QProgressBar>

namespace platform::ui {

class ClickableLabel : public QLabel {
  Q_OBJECT
 public:
  using QLabel::QLabel;
 signals:
  void clicked();

 protected:
  void mouseReleaseEvent(QMouseEvent* e) override;
};

class SplashWindow : public QDialog {
  Q_OBJECT
 public:
  explicit SplashWindow(QWidget* parent = nullptr);

  // Shows the text in the status line and lets pending events through, so it is painted.
  void announce(const QString& text);
  // Advances the start-up bar by one, within its range.
  void step();

  ClickableLabel* Picture1;
  QLabel* LblStatus;
  QProgressBar* ProgIni;
  QProgressBar* ProgUpdate;

 signals:
  void announced(const QString& text);
};

}  // namespace platform::ui
