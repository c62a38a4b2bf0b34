/*
 * Shows the route's NOM-012 connectivity alerts, places an alert on the map, exports the list, and
 * hands off to an alternative-route search. list_ is the state everything shares. PopulateSCTList
 * fills it from app_.route.RouteAlerts and the map's place names, SCTRemoveNC trims it, ShowList
 * redraws the grid from it, and the click and Excel handlers read it. Each row keeps its
 * RouteAlerts entry in a hidden column so a click can find the alert back. Only SCTRemoveNC
 * updates the notice and the optimize button, so it must follow PopulateSCTList for them to match
 * the list.
 */
#include "app/views/ui/FormSCT.h"

#include <QHeaderView>

#include "app/context/App.h"
#include "platform/ui/DialogWidgets.h"
#include "app/core/NumberFormat.h"
#include "app/views/ViewExports.h"
#include "platform/ui/SplashWindow.h"

using namespace ViewWidgets;

// optimize is stored and run by BtnOptimize_Click; an empty function makes that button only hide
// the window.
FormSCT::FormSCT(App& app, Places::PlacesHost& host, std::function<void()> optimize, QWidget* parent)
    : ResultWindow(app, host, QStringLiteral("Alertas de Conectividad NOM-012"), QSize(10815, 6240), parent),
      optimize_(std::move(optimize)) {
  FramedBox(this, Tw(150, 150, 9075, 495));
  LblTitle = Label(this, QStringLiteral("Alertas de Conectividad NOM-012"), Tw(360, 150, 5445, 495), 11.25);
  BtnTxt = ExportButton(this, 't', 9210, false);
  BtnExcel = ExportButton(this, 'x', 9690, true);
  BtnPDF = ExportButton(this, 'p', 10170, false);
  // Columns 0, 6 and 7 have width 0 and are hidden; 6 and 7 carry the entry index and the
  // unrounded km.
  GridSCT = ListGrid(this, Tw(150, 720, 10500, 4830),
                     {QStringLiteral(" "), QStringLiteral("  Nombre Tramo"), QStringLiteral("  No. Ruta"),
                      QStringLiteral("Clase"), QStringLiteral("Kms"), QStringLiteral("  Alertas"), QString(), QString()},
                     {0, 4495, 1710, 700, 1000, 2200, 0, 0});
  for (int c : {1, 2, 5}) GridSCT->horizontalHeaderItem(c)->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  WatchGrid(GridSCT);
  ImgNoResults = FramedBox(this, Tw(2100, 2580, 6600, 780));
  LblLoading = Label(ImgNoResults, Text(AlertList::kNoAlertsNotice), Tw(150, 150, 6300, 465), 9, false, Qt::black,
                     Qt::AlignCenter);
  LblLoading->setWordWrap(true);
  ImgNoResults->hide();
  // The & gives the button an Alt+B shortcut.
  BtnOptimize = new QPushButton(QStringLiteral("&Buscar Ruta Alterna"), this);
  BtnOptimize->setGeometry(Tw(180, 5700, 2175, 390));
  BtnOptimize->setFont(platform::ui::Arial(9));
  BtnOptimize->setCursor(Qt::PointingHandCursor);
  auto* terms = new platform::ui::ClickableLabel(QStringLiteral("Precauciones y t\u00e9rminos de uso"), this);
  LblSCTterms = terms;
  QFont f = platform::ui::Arial(8.25);
  f.setUnderline(true);
  terms->setFont(f);
  terms->setGeometry(Tw(7200, 5775, 3450, 255));
  terms->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  terms->setCursor(Qt::PointingHandCursor);
  QPalette p = terms->palette();
  p.setColor(QPalette::WindowText, QColor(64, 64, 64));
  terms->setPalette(p);
  // The column is dropped, so a click anywhere in a row shows the same alert.
  connect(GridSCT, &QTableWidget::cellClicked, this, [this](int row, int) { GridSCT_Click(row); });
  connect(BtnOptimize, &QPushButton::clicked, this, &FormSCT::BtnOptimize_Click);
  connect(BtnExcel, &QPushButton::clicked, this, &FormSCT::BtnExcel_Click);
  connect(terms, &platform::ui::ClickableLabel::clicked, this, &FormSCT::LblSCTterms_Click);
  platform::ui::FixAndCentre(this, size());
}

void FormSCT::PopulateSCTList() {
  Step("PopulateSCTList", [&] {
    // Place names come from the map so alert rows can name their places; the grid is redrawn after
    // the Step whatever it did.
    AlertList::PopulateSCTList(list_, app_.route.RouteAlerts, MapPlaceNames(*app_.map));
  });
  ShowList();
}

void FormSCT::SCTRemoveNC() {
  AlertList::SCTRemoveNC(list_);
  ShowList();
  // The search button is disabled when nothing is left to avoid, and the notice is raised above
  // the grid.
  BtnOptimize->setEnabled(!list_.Empty());
  ImgNoResults->setVisible(list_.Empty());
  if (list_.Empty()) ImgNoResults->raise();
}

void FormSCT::ShowList() {
  const auto left = Qt::AlignLeft | Qt::AlignVCenter;
  GridSCT->setUpdatesEnabled(false);
  GridSCT->setRowCount(0);
  // Clearing to 0 rows first removes the previous list's items before the new count is set.
  GridSCT->setRowCount(static_cast<int>(list_.rows.size()));
  QFont small = GridSCT->font();
  small.setPointSizeF(7);
  for (int r = 0; r < static_cast<int>(list_.rows.size()); ++r) {
    const AlertList::AlertRow& row = list_.rows[static_cast<size_t>(r)];
    SetCell(GridSCT, r, 1, Text(AlertList::NameCell(row)), left);
    SetCell(GridSCT, r, 2, Text(AlertList::RouteCell(row)), left);
    PaintClass(SetCell(GridSCT, r, 3, Text(row.nomClass), Qt::AlignCenter),
               ItineraryViews::NomClassColour(row.nomClass, true));
    SetCell(GridSCT, r, 4, Text(NumberFormat::General(NumberFormat::RoundHalfEven(row.km, 2))), Qt::AlignCenter);
    auto* alerts = SetCell(GridSCT, r, 5, Text(AlertList::AlertsCell(row)), left);
    alerts->setFont(small);
    alerts->setForeground(kAlertRed);
    // The entry index is what GridSCT_Click uses to reach RouteAlerts. Column 7 keeps the km
    // unrounded, unlike the two-decimal column 4.
    SetCell(GridSCT, r, 6, QString::number(row.entry));
    SetCell(GridSCT, r, 7, Text(NumberFormat::General(row.km)));
    // Rows grow to fit the wrapped alert text, with a floor derived from that text.
    FitRow(GridSCT, r, AlertList::RowHeightTwips(row.alertText));
    // Numbered rows are striped.
    if (row.number % 2 == 1)
      for (int c = 1; c <= 5; ++c) GridSCT->item(r, c)->setBackground(kStripe);
  }
  GridSCT->setUpdatesEnabled(true);
}

void FormSCT::GridSCT_Click(int row) {
  // Rejects -1 and rows beyond list_, then rejects an entry of 0 or above RouteAlerts' UpperBound
  // before indexing.
  if (row < 0 || row >= static_cast<int>(list_.rows.size())) return;
  const int32_t entry = list_.rows[static_cast<size_t>(row)].entry;
  if (entry < 1 || entry > UpperBound(app_.route.RouteAlerts)) return;
  const RouteAlert& e = app_.route.RouteAlerts[static_cast<size_t>(entry)];
  ShowOnMap(e.Lon, e.Lat, e.Name, "Clase " + e.NomClass);
}

void FormSCT::BtnOptimize_Click() {
  // The window is hidden before the search runs, so it is not left open over its results.
  hide();
  if (optimize_) Step("AlternativeSearch", [&] { optimize_(); });
}

void FormSCT::BtnExcel_Click() {
  // Exports list_ as currently shown, after any SCTRemoveNC trimming.
  Step("ExportAlertsExcel", [&] { ViewExports::ExportAlertsExcel(app_, list_); });
}

void FormSCT::LblSCTterms_Click() {
  Step("Terms", [&] { app_.boxes->Message(TermsMessage(app_)); });
}
