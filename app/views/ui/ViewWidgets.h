// What the itinerary and NOM-012 windows share: placing controls by twips, the white framed title
// band with its export buttons, the list grid with its hidden index column, class colours, the
// wheel's one-row scroll and the result window's Esc and closing.
#pragma once
#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <functional>
#include <optional>
#include <string>

#include "app/core/StepRunner.h"
#include "app/places/PlacesHost.h"
#include "app/views/ItineraryViews.h"

struct App;

namespace ViewWidgets {

QRect Tw(int left, int top, int width, int height);
QString Text(const std::string& utf8);
QColor Colour(const ItineraryViews::ClassColour& c);

// A white box with a grey border.
QFrame* FramedBox(QWidget* parent, QRect twips, QColor background = Qt::white);
QLabel* Label(QWidget* parent, const QString& text, QRect twips, double points, bool bold = false,
              QColor colour = Qt::black, Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter);

// An export button of the title band ('t' text, 'x' Excel, 'p' PDF) in its framed box at left;
// those whose report is not part of the program are disabled.
QPushButton* ExportButton(QWidget* parent, char kind, int leftTwips, bool enabled);

// A list grid: one header row, word-wrapped cells, whole-row selection, column widths in twips
// (0 hides a column), pointer tracking.
QTableWidget* ListGrid(QWidget* parent, QRect twips, const QStringList& headers, const std::vector<int>& widths);
QTableWidgetItem* SetCell(QTableWidget* grid, int row, int column, const QString& text,
                          Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter);
// A row of at least `twips` height, taller when its wrapped texts need it.
void FitRow(QTableWidget* grid, int row, int twips);
void PaintClass(QTableWidgetItem* cell, const std::optional<ItineraryViews::ClassColour>& colour);
// The grey of odd rows and of the detail column.
inline const QColor kStripe(230, 230, 230);
inline const QColor kAlertRed(200, 0, 0);

// The terms of use of the NOM-012 alerts and sections, as one message.
QString TermsMessage(const App& app);

// A result window: a fixed dialog centred on the screen, closed by Esc; its grid takes the focus
// under the pointer and the wheel scrolls it one row a turn. Closing gives the map the focus.
class ResultWindow : public QDialog {
  Q_OBJECT
 public:
  ResultWindow(App& app, Places::PlacesHost& host, const QString& caption, QSize twips, QWidget* parent);

  // One row up (rotation > 0) or down when the screen point lies on the grid.
  void MouseWheel(int32_t keys, int32_t rotation, int32_t x, int32_t y);

 protected:
  void keyPressEvent(QKeyEvent* e) override;
  void closeEvent(QCloseEvent* e) override;
  bool eventFilter(QObject* watched, QEvent* e) override;
  // The map centred on a point at the found scale, the balloon on it, repainted.
  void ShowOnMap(float lon, float lat, const std::string& title, const std::string& text);
  void WatchGrid(QTableWidget* grid);
  template <typename F>
  void Step(const char* name, F&& f) {
    StepRunner::RunStep(Skipped(), name, std::forward<F>(f));
  }
  StepRunner::StepLog& Skipped();

  App& app_;
  Places::PlacesHost& host_;
  QTableWidget* grid_ = nullptr;
};

}  // namespace ViewWidgets
