/*
 * Provides the shared building blocks for the result and settings windows. Every position and size
 * is given in twips and converted to pixels by Px through Tw. The free functions create labels,
 * frames, export buttons and read-only list grids, fill and size grid cells, colour class cells,
 * and compose the terms-of-use text. ResultWindow holds the App and the PlacesHost for its
 * subclasses. It watches one grid for focus and wheel scrolling, closes on Escape, and hands focus
 * back to the map on close. ShowOnMap opens the info balloon, centres the map and repaints, in
 * that order, each as a named Step.
 */
#include "app/views/ui/ViewWidgets.h"

#include <QCloseEvent>
#include <algorithm>
#include <QHeaderView>
#include <QKeyEvent>
#include <QScrollBar>

#include "app/context/App.h"
#include "app/map/ViewTransform.h"
#include "platform/ui/DialogWidgets.h"

namespace ViewWidgets {

using platform::ui::Arial;
using platform::ui::Px;

// Each of the four values goes through Px separately, so a rectangle built here is already in
// pixels.
QRect Tw(int left, int top, int width, int height) { return QRect(Px(left), Px(top), Px(width), Px(height)); }
QString Text(const std::string& utf8) { return QString::fromStdString(utf8); }
QColor Colour(const ItineraryViews::ClassColour& c) { return QColor(c.r, c.g, c.b); }

// A boxed frame with a grey border and a filled background of the given colour.
QFrame* FramedBox(QWidget* parent, QRect twips, QColor background) {
  auto* f = new QFrame(parent);
  f->setGeometry(twips);
  f->setFrameShape(QFrame::Box);
  f->setAutoFillBackground(true);
  QPalette p = f->palette();
  p.setColor(QPalette::Window, background);
  p.setColor(QPalette::WindowText, QColor(128, 128, 128));
  f->setPalette(p);
  return f;
}

QLabel* Label(QWidget* parent, const QString& text, QRect twips, double points, bool bold, QColor colour,
              Qt::Alignment align) {
  auto* l = new QLabel(text, parent);
  l->setGeometry(twips);
  l->setFont(Arial(points, bold));
  l->setAlignment(align);
  QPalette p = l->palette();
  p.setColor(QPalette::WindowText, colour);
  l->setPalette(p);
  return l;
}

// Draws a 495-twip framed square and sets a flat button 60 twips inside it. 't' gives TXT, 'x'
// gives XLS, and any other kind gives PDF.
QPushButton* ExportButton(QWidget* parent, char kind, int leftTwips, bool enabled) {
  FramedBox(parent, Tw(leftTwips, 150, 495, 495));
  auto* b = new QPushButton(parent);
  b->setGeometry(Tw(leftTwips + 60, 195, 375, 405));
  b->setFlat(true);
  b->setFont(Arial(6.5, true));
  b->setText(kind == 't' ? QStringLiteral("TXT") : kind == 'x' ? QStringLiteral("XLS") : QStringLiteral("PDF"));
  b->setToolTip(kind == 't'   ? QStringLiteral(" Exportar a Texto ")
                : kind == 'x' ? QStringLiteral(" Exportar a Excel ")
                              : QStringLiteral(" Exportar a PDF "));
  b->setCursor(Qt::PointingHandCursor);
  b->setEnabled(enabled);
  return b;
}

// Builds a grid that is read-only and selects one whole row at a time. It scrolls by whole rows,
// so a scroll bar value counts rows. A width of 0 hides its column; other widths are twips.
QTableWidget* ListGrid(QWidget* parent, QRect twips, const QStringList& headers, const std::vector<int>& widths) {
  auto* g = new QTableWidget(0, static_cast<int>(headers.size()), parent);
  g->setGeometry(twips);
  g->setHorizontalHeaderLabels(headers);
  g->verticalHeader()->hide();
  g->setWordWrap(true);
  g->setEditTriggers(QAbstractItemView::NoEditTriggers);
  g->setSelectionBehavior(QAbstractItemView::SelectRows);
  g->setSelectionMode(QAbstractItemView::SingleSelection);
  g->setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
  g->horizontalHeader()->setHighlightSections(false);
  g->setFont(Arial(9));
  g->setMouseTracking(true);
  for (int c = 0; c < static_cast<int>(widths.size()); ++c) {
    if (widths[static_cast<size_t>(c)] == 0) g->setColumnHidden(c, true);
    else g->setColumnWidth(c, Px(widths[static_cast<size_t>(c)]));
  }
  g->horizontalHeader()->setStretchLastSection(true);
  return g;
}

// Each call creates a new item and hands it to the grid, which replaces whatever was in that cell.
QTableWidgetItem* SetCell(QTableWidget* grid, int row, int column, const QString& text, Qt::Alignment align) {
  auto* item = new QTableWidgetItem(text);
  item->setTextAlignment(align);
  grid->setItem(row, column, item);
  return item;
}

// The row first fits its contents, then is raised to the given minimum if that is taller. For
// example, with 600 twips it keeps the larger of Px(600) and the content height.
void FitRow(QTableWidget* grid, int row, int twips) {
  grid->resizeRowToContents(row);
  grid->setRowHeight(row, std::max(Px(twips), grid->rowHeight(row)));
}

// Without a colour, the cell keeps its default foreground and weight.
void PaintClass(QTableWidgetItem* cell, const std::optional<ItineraryViews::ClassColour>& colour) {
  if (!colour) return;
  cell->setForeground(Colour(*colour));
  QFont f = cell->font();
  f.setBold(colour->bold);
  cell->setFont(f);
}

QString TermsMessage(const App& app) {
  QString text = QStringLiteral(
      "Tome en cuenta los siguientes puntos para hacer un correcto uso de las alertas de conectividad:\r\n\r\n"
      "1. Aseg\u00farese de haber seleccionado el tipo de veh\u00edculo correcto.\r\n"
      "2. Aseg\u00farese de haber introducido los valores de peso y dimensiones correctos en el perfil de su "
      "veh\u00edculo.\r\n\r\n"
      "Tramanta basa estas alertas en informaci\u00f3n publicada por la SCT y retroalimentaci\u00f3n de nuestros "
      "usuarios.\r\n"
      "Tramanta no puede garantizar cambios s\u00fabitos en reglamentaci\u00f3n, carreteras no clasificadas, "
      "abusos de autoridades de tr\u00e1nsito, etc.");
  // The last line points to the web site; without one it would stop mid-sentence.
  const QString site = app.core.product.WebSiteText.trimmed();
  if (!site.isEmpty())
    text += QStringLiteral("\r\nPara mayor informaci\u00f3n, consulte los t\u00e9rminos y condiciones de uso en ") + site;
  return text;
}

ResultWindow::ResultWindow(App& app, Places::PlacesHost& host, const QString& caption, QSize twips, QWidget* parent)
    : QDialog(parent, platform::ui::kDialogFlags), app_(app), host_(host) {
  setWindowTitle(caption);
  setFixedSize(Px(twips.width()), Px(twips.height()));
  setFont(Arial(8.25));
}

// Only one grid is watched; a later call replaces it as the target of focus and wheel scrolling.
void ResultWindow::WatchGrid(QTableWidget* grid) {
  grid_ = grid;
  grid->viewport()->installEventFilter(this);
}

bool ResultWindow::eventFilter(QObject* watched, QEvent* e) {
  // Moving the mouse over the grid gives it keyboard focus. The event then still goes to the base
  // filter.
  if (grid_ && watched == grid_->viewport() && e->type() == QEvent::MouseMove) grid_->setFocus();
  return QDialog::eventFilter(watched, e);
}

void ResultWindow::MouseWheel(int32_t, int32_t rotation, int32_t x, int32_t y) {
  if (!grid_) return;
  // x and y are screen coordinates, so the grid's rectangle is mapped to global. Widening it by
  // one pixel right and down also accepts a point on its far edge.
  const QRect onScreen(grid_->mapToGlobal(QPoint(0, 0)), grid_->size());
  if (!onScreen.adjusted(0, 0, 1, 1).contains(x, y)) return;
  QScrollBar* bar = grid_->verticalScrollBar();
  // Only the sign of rotation counts: each call moves one row, up for positive rotation and down
  // otherwise.
  bar->setValue(bar->value() + (rotation > 0 ? -1 : 1));
}

void ResultWindow::keyPressEvent(QKeyEvent* e) {
  if (e->key() == Qt::Key_Escape) {
    // Escape closes rather than rejects, so closeEvent runs and the map regains focus.
    close();
    return;
  }
  QDialog::keyPressEvent(e);
}

void ResultWindow::closeEvent(QCloseEvent* e) {
  Step("FocusMap", [&] { host_.FocusMap(); });
  QDialog::closeEvent(e);
}

void ResultWindow::ShowOnMap(float lon, float lat, const std::string& title, const std::string& text) {
  Step("InfoBalloon", [&] { host_.ShowInfoBalloon(lon, lat, title, text); });
  // The map is centred at the point at the fixed Places::kFoundScale, whatever the current zoom.
  Step("CenterMapAt", [&] { MapView::CenterMapAt(app_.map->view, lon, lat, Places::kFoundScale, app_.map->map); });
  Step("PaintMap", [&] { host_.PaintMap(); });
}

// Returns the app's shared step log, the same one FormSetupSCT passes to StepRunner::RunStep.
StepRunner::StepLog& ResultWindow::Skipped() { return app_.skipped; }

}  // namespace ViewWidgets
