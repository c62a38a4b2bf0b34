/*
 * Runs the itinerary list window in its three modes. ReceiveInstruction stores the mode, sets the
 * titles and fills the grid with the Itinerary items that mode lists. Each row keeps its Itinerary
 * index in a zero-width seventh column, which ItemOfRow reads back when a cell is clicked. A click
 * on column 5 or a double click opens the FormDirection detail, and a click on another column
 * shows the item on the map. The Excel button exports the list of the current mode.
 */
#include "app/views/ui/FormDirections.h"

#include <QHeaderView>

#include "app/context/App.h"
#include "platform/ui/DialogWidgets.h"
#include "app/views/ItemIcons.h"
#include "app/views/ViewExports.h"
#include "app/views/ui/FormDirection.h"

using namespace ViewWidgets;

FormDirections::FormDirections(App& app, Places::PlacesHost& host, QWidget* parent)
    : ResultWindow(app, host, QString(), QSize(10815, 6240), parent) {
  FramedBox(this, Tw(150, 150, 9075, 495));
  LblTitle = Label(this, {}, Tw(360, 150, 3225, 495), 11.25);
  LblTitle2 = Label(this, {}, Tw(2850, 150, 6165, 495), 11.25, false, QColor(200, 0, 0),
                    Qt::AlignRight | Qt::AlignVCenter);
  BtnTxt = ExportButton(this, 't', 9210, false);
  BtnExcel = ExportButton(this, 'x', 9690, true);
  BtnPDF = ExportButton(this, 'p', 10170, false);
  // Column widths are in twips. The last column is 0 wide and holds the row's Itinerary index.
  GridDirections = ListGrid(this, Tw(150, 720, 10500, 5340),
                            {QString(), QString(), QStringLiteral("  Distancia"), QStringLiteral("Tiempo"),
                             QStringLiteral("Info"), QString(), QString()},
                            {500, 4900, 1400, 1300, 1300, 700, 0});
  // Stretching the last section would widen the hidden index column.
  GridDirections->horizontalHeader()->setStretchLastSection(false);
  GridDirections->horizontalHeaderItem(3)->setTextAlignment(Qt::AlignCenter);
  GridDirections->horizontalHeaderItem(4)->setTextAlignment(Qt::AlignCenter);
  GridDirections->horizontalHeaderItem(2)->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  GridDirections->setIconSize(QSize(platform::ui::Px(480), platform::ui::Px(480)));
  WatchGrid(GridDirections);
  // The notice text only fits toll-booth mode, the only mode that shows it.
  ImgNoResults = FramedBox(this, Tw(2400, 2730, 6000, 780));
  LblLoading = Label(ImgNoResults, QStringLiteral("No se han detectado casetas de cobro en esta ruta"),
                     Tw(150, 150, 5700, 465), 9, false, Qt::black, Qt::AlignCenter);
  LblLoading->setWordWrap(true);
  ImgNoResults->hide();
  connect(GridDirections, &QTableWidget::cellClicked, this, &FormDirections::GridDirections_Click);
  connect(GridDirections, &QTableWidget::cellDoubleClicked, this, [this](int row, int) { GridDirections_DblClick(row); });
  connect(BtnExcel, &QPushButton::clicked, this, &FormDirections::BtnExcel_Click);
  platform::ui::FixAndCentre(this, size());
}

// mode_ must be stored first because PopulateDirections reads it. An unknown mode keeps the old
// titles but still refills the grid, listing every item.
void FormDirections::ReceiveInstruction(int32_t mode) {
  mode_ = mode;
  Step("Titles", [&] {
    if (const auto t = ItineraryViews::TitlesOf(mode, app_.route.result)) {
      setWindowTitle(Text(t->caption));
      LblTitle->setText(Text(t->caption));
      LblTitle2->setText(Text(t->title2));
    }
  });
  Step("PopulateDirections", [&] { PopulateDirections(); });
}

void FormDirections::PopulateDirections() {
  const std::vector<DirectionItem>& items = app_.route.result.Itinerary;
  // Updates are paused while rows are rebuilt. setRowCount(0) drops the cells left from the
  // previous fill.
  GridDirections->setUpdatesEnabled(false);
  GridDirections->setRowCount(0);
  const std::vector<int32_t> rows = ItineraryViews::ListedItems(mode_, items);
  GridDirections->setRowCount(static_cast<int>(rows.size()));
  const auto left = Qt::AlignLeft | Qt::AlignVCenter;
  for (int n = 0; n < static_cast<int>(rows.size()); ++n) {
    const DirectionItem& it = items[static_cast<size_t>(rows[static_cast<size_t>(n)])];
    auto* icon = SetCell(GridDirections, n, 0, QString(), Qt::AlignCenter);
    icon->setIcon(QIcon(QPixmap::fromImage(ItemIcons::ItemTypeIcon(it.ItemType))));
    // Rows are numbered from 1 within the list, not by Itinerary index.
    SetCell(GridDirections, n, 1, QStringLiteral(" %1. ").arg(n + 1) + Text(it.Instruction), left);
    SetCell(GridDirections, n, 2, QStringLiteral("  ") + Text(it.KmText), left);
    SetCell(GridDirections, n, 3, QStringLiteral("  ") + Text(it.MinutesText), left);
    // InfoColour may be empty, and PaintClass receives it as an optional.
    PaintClass(SetCell(GridDirections, n, 4, Text(it.Info), Qt::AlignCenter), ItineraryViews::InfoColour(it));
    SetCell(GridDirections, n, 5, QStringLiteral(" +"), left)->setBackground(kStripe);
    SetCell(GridDirections, n, 6, QString::number(rows[static_cast<size_t>(n)]));
    FitRow(GridDirections, n, 500);
  }
  GridDirections->setUpdatesEnabled(true);
  ImgNoResults->setVisible(mode_ == ItineraryViews::kTollBooths && rows.empty());
  // raise() keeps the notice above the grid.
  if (ImgNoResults->isVisible()) ImgNoResults->raise();
}

int32_t FormDirections::ItemOfRow(int row) const {
  // Returns 0 for a negative row, a missing or non-numeric index cell, or an index outside the
  // Itinerary. Listed indexes start at 1, so 0 never names an item.
  const QTableWidgetItem* cell = row >= 0 ? GridDirections->item(row, 6) : nullptr;
  bool ok = false;
  const int32_t index = cell ? cell->text().toInt(&ok) : 0;
  return ok && index >= 1 && index <= UpperBound(app_.route.result.Itinerary) ? index : 0;
}

void FormDirections::GridDirections_Click(int row, int column) {
  const int32_t index = ItemOfRow(row);
  if (index == 0) return;
  if (column == 5) {
    OpenDetail(index);
    return;
  }
  const DirectionItem& it = app_.route.result.Itinerary[static_cast<size_t>(index)];
  ShowOnMap(it.Lon, it.Lat, it.Instruction, "");
}

void FormDirections::GridDirections_DblClick(int row) {
  const int32_t index = ItemOfRow(row);
  if (index != 0) OpenDetail(index);
}

void FormDirections::OpenDetail(int32_t index) {
  // The detail is modal and lives on the stack. exec() blocks until it closes.
  FormDirection detail(app_, this);
  detail.PopulateInfo(index);
  detail.exec();
}

void FormDirections::BtnExcel_Click() {
  // Exports the mode and Itinerary the grid was filled from.
  Step("ExportItineraryExcel", [&] { ViewExports::ExportItineraryExcel(app_, mode_, app_.route.result.Itinerary); });
}
