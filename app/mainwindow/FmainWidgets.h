// Small widgets of the main window: a frame that can be clicked (the picture-box buttons), the
// background colours that are written only when they change, and the twips of the design.
#pragma once
#include <QColor>
#include <QFont>
#include <QFrame>
#include <QString>
#include <initializer_list>

#include "platform/ui/DialogWidgets.h"
#include "platform/ui/SplashWindow.h"

class QTableWidget;

namespace FmainWidgets {

using platform::ui::ClickableLabel;

constexpr int Px(int twips) { return twips / 15; }

using platform::ui::Arial;

// The background colour a widget shows.
QColor BackColour(const QWidget* w);
// Sets it, only when it differs (repeated mouse moves then repaint nothing).
void SetBackColour(QWidget* w, const QColor& c);
void SetForeColour(QWidget* w, const QColor& c);

// A flex grid without header row: fixed row height, a hidden index column, the widths of the
// design in twips (the column `stretch` takes what the grid has beyond them), no editing.
QTableWidget* MakeGrid(QWidget* parent, std::initializer_list<int> widthsTwips, int stretch, int hidden,
                       int rowHeightTwips);
// Sets a cell's text (creating its item), and optionally its colours.
void SetCell(QTableWidget* grid, int row, int column, const QString& text, const QColor& back = {},
             const QColor& fore = {});
// The system's button-face colour, behind the grids' command cells.
QColor ButtonFace();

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
