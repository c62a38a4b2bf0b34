/*
 * Builds the route tab's stops grid from a trip request. SetupGridStops empties the grid and sizes
 * its columns; FillStopsGrid calls it first, then writes one row per stop and a closing add row,
 * sets the row heights and scrolls. Widths and heights are given in twips and turned into pixels
 * by Px.
 */
#include "app/route/ui/StopsGrid.h"

#include <QApplication>
#include <QScrollBar>
#include <QTableWidget>

#include "app/route/TripRequest.h"

namespace StopsGrid {
namespace {

// Fifteen twips a pixel, truncated: 990 twips give 66 pixels.
int Px(int twips) { return twips / 15; }

// A default, invalid colour leaves the item's own colour; the grid takes ownership of the new
// item.
void Cell(QTableWidget* g, int row, int column, const QString& text, const QColor& fore = {}, const QColor& back = {}) {
  auto* item = new QTableWidgetItem(text);
  if (fore.isValid()) item->setForeground(fore);
  if (back.isValid()) item->setBackground(back);
  g->setItem(row, column, item);
}

}  // namespace

void SetupGridStops(QTableWidget* grid) {
  grid->clearContents();
  grid->setRowCount(0);
  // The name column takes the grid's width beyond the others.
  grid->setColumnWidth(0, Px(990));
  grid->setColumnWidth(2, Px(960));
  // Width 0 hides column 3, which holds each row's stop number.
  grid->setColumnWidth(3, 0);
  grid->setColumnWidth(4, Px(1160));
}

void FillStopsGrid(QTableWidget* grid, const TripRequest& trip) {
  SetupGridStops(grid);
  grid->setUpdatesEnabled(false);
  const int n = Trip::StopCount(trip);
  const QColor number(100, 100, 100), command(1, 1, 1), face = QApplication::palette().color(QPalette::Button);
  QFont small = grid->font();
  small.setPointSizeF(9);
  grid->setRowCount(n + 1);
  // Names are read from index 1 to n, so row r shows StopNames[r + 1], and StopNames must hold at
  // least n + 1 entries.
  for (int k = 1; k <= n; ++k) {
    const int r = k - 1;
    Cell(grid, r, 0, QStringLiteral(" Parada ") + QString::number(k), number);
    grid->item(r, 0)->setFont(small);
    Cell(grid, r, 1, QStringLiteral("  ") + QString::fromStdString(trip.StopNames[static_cast<size_t>(k)]));
    Cell(grid, r, 2, QStringLiteral(" + Info"), command, face);
    Cell(grid, r, 3, QString::number(k));
    Cell(grid, r, 4, QStringLiteral("  Eliminar"), command, face);
  }
  // The add row at index n carries the next number; with no stops it is row 0, "Parada 1".
  Cell(grid, n, 0, QStringLiteral(" Parada ") + QString::number(n + 1), number);
  grid->item(n, 0)->setFont(small);
  Cell(grid, n, 1, QStringLiteral("   Agregar nueva parada"), QColor(200, 200, 200));
  // Empty items rather than none, so every cell of the add row exists.
  for (int c : {2, 3, 4}) Cell(grid, n, c, QString());
  for (int r = 0; r <= n; ++r) grid->setRowHeight(r, Px(kRowHeight));
  grid->setUpdatesEnabled(true);
  grid->setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
  grid->doItemsLayout();  // the scroll range follows the new rows at once
  // With 6 rows and 4 in view the scroll goes to row 2, which shows the last three stops and the
  // add row; with 4 rows or fewer it goes to the top.
  grid->verticalScrollBar()->setValue(grid->rowCount() > kRowsInView ? grid->rowCount() - kRowsInView : 0);
}

}  // namespace StopsGrid
