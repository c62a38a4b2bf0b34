// The results tab: the summary of the calculated route, its export buttons, and the report list
// through which the result windows open; the highlighting under the pointer.
#include <QDate>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/context/App.h"
#include "app/core/DateText.h"
#include "app/core/RecordIO.h"
#include "app/mainwindow/Fmain.h"
#include "app/mainwindow/FmainPictures.h"
#include "app/mainwindow/FormSpeeds.h"
#include "app/mainwindow/MapPicture.h"
#include "app/reports/pdf/PdfReport.h"
#include "app/reports/ui/ExportWindows.h"
#include "app/reports/ui/ProgramReportHost.h"
#include "app/reports/ui/ReportForms.h"
#include "app/route/ResultDisplay.h"
#include "app/vehicles/ui/FormVehicle2.h"
#include "app/vehicles/ui/VehicleClasses.h"
#include "app/views/AlternativeSearch.h"
#include "app/views/ui/FormContour.h"
#include "app/views/ui/FormDirections.h"
#include "app/views/ui/FormRPD.h"
#include "app/views/ui/FormSCT.h"
#include "app/views/ui/FormSetupSCT.h"

using FmainWidgets::Arial;
using FmainWidgets::Px;
using FmainWidgets::SetBackColour;
using FmainWidgets::SetForeColour;
using platform::ui::ClickableLabel;

namespace {

// The report list's three shades. kOpening is given to every report when it is built and to the
// clicked report in LblReport_Click. kUnder marks the report under the pointer, and kLeft is given
// to all reports once the pointer is elsewhere.
const QColor kOpening(232, 232, 232), kUnder(207, 207, 207), kLeft(224, 224, 224);
// Size of the vehicle picture box. ShowRouteResults passes the same size to
// VehicleClasses::Picture, so the picture is asked for at exactly the box's size.
constexpr QSize kVehiclePicture(Px(2400), Px(672));

// The report list from top to bottom, by index; a line follows 4 and 8.
const std::pair<int, const char*> kReports[12] = {
    {2, "Itinerario"},     {6, "Casetas"},         {3, "Paradas"},          {7, "Altimetr\u00eda"},
    {4, "Veh\u00edculo"},  {9, "Tramos NOM-012"},  {8, "Alertas NOM-012"},  {1, "Generar Cotizaci\u00f3n"},
    {5, "Reporte PDF"},    {10, "Reporte TXT"},    {12, "Exportar XML"},    {11, "Exportar KML"}};

// The reports of the list; an index outside it offers nothing.
bool ReportBuilt(int index) { return index >= 1 && index <= 12; }

}  // namespace

// Builds the results tab: a summary column on the left (heading, export buttons, vehicle picture,
// value grid) and the report list on the right. The labels and buttons are kept in Fmain members
// that ShowClearedResults, ShowRouteResults and ShowReportsEnabled fill or enable later.
// ImgHideTrip is made a child of the page but is put in no layout.
QWidget* Fmain::BuildResultsTab() {
  auto* page = new QWidget;
  auto* h = new QHBoxLayout(page);
  h->setContentsMargins(Px(120), Px(120), Px(120), Px(120));
  h->setSpacing(Px(150));

  auto* summary = new QVBoxLayout;
  summary->setSpacing(Px(30));
  auto* head = new QHBoxLayout;
  // The heading takes LblTitle[2]. Indexes 0, 1, 3 and 4 are made by the title lambda below, which
  // is why ShowClearedResults clears only those four.
  LblTitle[2] = new ClickableLabel(QStringLiteral("Resultados de la Ruta"), page);
  LblTitle[2]->setFont(Arial(11.25, true));
  head->addWidget(LblTitle[2]);
  head->addStretch(1);
  // The letter picks both the icon from ExportIcon and, in the loop, the member that keeps the
  // button. 't' goes to BtnTxt, 'x' to BtnExcel, and any other letter falls through to BtnPDF.
  const std::pair<char, const char*> exports[] = {{'t', " Exportar a Texto "}, {'x', " Exportar a Excel "},
                                                  {'p', " Exportar a PDF "}};
  for (const auto& [kind, tip] : exports) {
    auto* b = new QPushButton(page);
    b->setIcon(FmainPictures::ExportIcon(kind));
    b->setIconSize(QSize(Px(360), Px(360)));
    b->setFixedSize(Px(450), Px(450));
    b->setFlat(true);
    b->setToolTip(QString::fromLatin1(tip));
    b->setCursor(Qt::PointingHandCursor);
    b->setEnabled(false);  // until a route is held
    head->addWidget(b);
    (kind == 't' ? BtnTxt : kind == 'x' ? BtnExcel : BtnPDF) = b;
  }
  BtnPrint = new QPushButton(QStringLiteral("IMP"), page);
  BtnPrint->setFixedSize(Px(450), Px(450));
  BtnPrint->setFlat(true);
  BtnPrint->setToolTip(QStringLiteral(" Imprimir Resultados "));
  BtnPrint->setCursor(Qt::PointingHandCursor);
  BtnPrint->setEnabled(false);
  head->addWidget(BtnPrint);
  // The main text export raises only the first of the seven blocks. The other windows' buttons
  // raise other positions in the same order; for example, OpenSections raises the last one.
  connect(BtnTxt, &QPushButton::clicked, this, [this] { ProgramExports::TextReport(app_, *this, {1, 0, 0, 0, 0, 0, 0}); });
  connect(BtnExcel, &QPushButton::clicked, this, [this] { ProgramExports::RouteExcel(app_, *this); });
  connect(BtnPrint, &QPushButton::clicked, this, [this] { ProgramExports::PrintSummary(app_, *this); });
  // Section 0 of CreatePdfReport raises the summary flag only.
  connect(BtnPDF, &QPushButton::clicked, this, [this] { CreatePdfReport(0); });
  summary->addLayout(head);
  PictureBox12 = new QLabel(page);
  PictureBox12->setFixedSize(kVehiclePicture);
  PictureBox12->setAlignment(Qt::AlignCenter);
  SetBackColour(PictureBox12, Qt::white);
  summary->addWidget(PictureBox12);

  auto* grid = new QGridLayout;
  grid->setVerticalSpacing(Px(15));
  grid->setHorizontalSpacing(Px(90));
  int row = 0;
  // Makes a grid caption. Sub-rows get a trailing run of dots, a smaller grey font and a left
  // indent; main rows get a bold font.
  auto caption = [&](const char* text, bool sub) {
    auto* l = new QLabel(QString::fromUtf8(text) + (sub ? QStringLiteral(" ..........") : QString()), page);
    if (sub) {
      l->setFont(Arial(8));
      SetForeColour(l, QColor(110, 110, 110));
      l->setContentsMargins(Px(150), 0, 0, 0);
    } else {
      l->setFont(Arial(9, true));
    }
    return l;
  };
  // Styles an existing value label to match its caption's size and aligns it right. It returns the
  // same label so the call can sit inside addWidget.
  auto value = [&](QLabel* l, bool sub) {
    l->setFont(sub ? Arial(8.25) : Arial(9, true));
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return l;
  };
  // Puts a caption and its value in the current row, then moves row on by one.
  auto line = [&](const char* text, QLabel* v, bool sub = false) {
    grid->addWidget(caption(text, sub), row, 0);
    grid->addWidget(value(v, sub), row++, 1);
  };
  // Makes the clickable LblTitle[index] and routes its click to LblTitle_Click with the same
  // index. With a caption the label sits in column 1; with none it spans both columns, as the
  // stops line does.
  auto title = [&](int index, const char* text) {
    LblTitle[index] = new ClickableLabel(page);
    LblTitle[index]->setWordWrap(true);
    LblTitle[index]->setCursor(Qt::PointingHandCursor);
    if (text) grid->addWidget(caption(text, false), row, 0, Qt::AlignTop);
    grid->addWidget(LblTitle[index], row++, text ? 1 : 0, 1, text ? 1 : 2);
    connect(LblTitle[index], &ClickableLabel::clicked, this, [this, index] { LblTitle_Click(index); });
  };
  title(0, "Origen");
  // Index 3 is the stops line under the origin, in grey. Clicking it opens the stops itinerary
  // through LblTitle_Click.
  title(3, nullptr);
  SetForeColour(LblTitle[3], QColor(110, 110, 110));
  title(4, "Destino");
  title(1, "Veh\u00edculo");
  grid->addWidget(caption("Fecha", false), row, 0);
  // The assignment inside the call stores the date label in Label[54] before value styles it.
  // ShowClearedResults and ShowRouteResults write the date there.
  grid->addWidget(value(Label[54] = new ClickableLabel(page), false), row++, 1);
  auto make = [&]() { return new QLabel(page); };
  // An empty row of fixed height separates the route ends and date from the totals.
  grid->setRowMinimumHeight(row++, Px(90));
  line("Distancia Total", LblDistance = make());
  line("Con veh\u00edculo cargado", LblLoaded = make(), true);
  line("Con veh\u00edculo vac\u00edo", LblUnloaded = make(), true);
  // All the value labels are made before the rows, because the rows take them out of index order.
  // For example, "Tiempo Total" shows LblTime[4] and "Descansando" shows LblTime[1], while
  // ShowRouteResults fills them by index.
  for (int i = 0; i < 5; ++i) LblTime[i] = make();
  for (int i = 0; i < 4; ++i) LblStops[i] = make();
  // Eleven cost labels, 0 to 10: 0 is the tolls, 1 to 8 the cost items, 9 the total and 10 the
  // average per km.
  for (int i = 0; i <= 10; ++i) LblCost[i] = make();
  line("Tiempo Total", LblTime[4]);
  line("Conduciendo", LblTime[0], true);
  line("En paradas programadas", LblTime[2], true);
  line("Descansando", LblTime[1], true);
  line("En gasolineras", LblTime[3], true);
  line("Paradas Total", LblStops[3]);
  line("Programadas", LblStops[0], true);
  line("De descanso", LblStops[2], true);
  line("En gasolineras", LblStops[1], true);
  line("Costo Total", LblCost[9]);
  // The tolls' row carries the red mark shown while their total leaves out VAT.
  auto* tolls = new QHBoxLayout;
  tolls->addWidget(caption("Casetas de cobro", true));
  LblTip4 = new QLabel(QStringLiteral("*"), page);
  SetForeColour(LblTip4, QColor(220, 0, 0));
  LblTip4->setFont(Arial(9, true));
  LblTip4->hide();
  tolls->addWidget(LblTip4);
  tolls->addStretch(1);
  // The caption cell holds a layout rather than a single label so that the asterisk can sit right
  // after the caption text.
  grid->addLayout(tolls, row, 0);
  grid->addWidget(value(LblCost[0], true), row++, 1);
  // Listed by display order, not by index: fixed costs (8) come before other costs (7).
  const std::pair<int, const char*> costs[] = {{1, "Combustible"},   {2, "Chofer"},
                                               {3, "Descansos"},     {4, "Mantenimiento"},
                                               {5, "Desgaste de llantas"}, {6, "Depreciaci\u00f3n"},
                                               {8, "Costos fijos"},  {7, "Otros costos"}};
  for (const auto& [i, text] : costs) line(text, LblCost[i], true);
  line("Costo promedio por Km", LblCost[10]);
  // The values take the room the captions leave, so long place names keep to one line.
  grid->setColumnStretch(1, 1);
  summary->addLayout(grid);
  summary->addStretch(1);
  h->addLayout(summary, 1);

  // The fixed spacing at the top lines the first report up below the summary heading row.
  auto* list = new QVBoxLayout;
  list->setSpacing(Px(60));
  list->addSpacing(Px(450));
  for (const auto& [index, text] : kReports) {
    auto* frame = new QFrame(page);
    frame->setFrameShape(QFrame::Box);
    // Mouse tracking lets move events reach the event filter with no button pressed; eventFilter
    // uses them for the hover colours.
    frame->setMouseTracking(true);
    auto* fv = new QVBoxLayout(frame);
    fv->setContentsMargins(2, 2, 2, 2);
    auto* l = new ClickableLabel(QString::fromUtf8(text), frame);
    l->setAlignment(Qt::AlignCenter);
    l->setFont(Arial(9.75));
    // The label also tracks, since the pointer is usually over the label rather than over the
    // frame's thin border.
    l->setMouseTracking(true);
    l->setCursor(Qt::PointingHandCursor);
    fv->addWidget(l);
    frame->setFixedSize(Px(2250), Px(450));
    SetBackColour(frame, kOpening);
    SetBackColour(l, kOpening);
    // Every report starts disabled; ShowReportsEnabled turns them on once a route is held.
    frame->setEnabled(false);
    // BtnReport and LblReport are keyed by the report index, not by list position.
    // LblReport_Click, LblReport_MouseMove, TabsMouseMove and eventFilter all look them up by that
    // key.
    BtnReport[index] = frame;
    LblReport[index] = l;
    frame->installEventFilter(this);
    l->installEventFilter(this);
    // The binding is copied into a plain variable so the lambda can capture it by value.
    const int i = index;
    connect(l, &ClickableLabel::clicked, this, [this, i] { LblReport_Click(i); });
    list->addWidget(frame);
    // The rules split the list into groups of five, two and five reports: 2, 6, 3, 7, 4, then 9,
    // 8, then 1, 5, 10, 12, 11.
    if (index == 4 || index == 8) {
      auto* rule = new QFrame(page);
      rule->setFrameShape(QFrame::HLine);
      rule->setFixedHeight(Px(60));
      SetForeColour(rule, QColor(190, 190, 190));
      list->addWidget(rule);
    }
  }
  list->addStretch(1);
  h->addLayout(list);

  // The cover shown while no route is held. ShowRouteButtons shows or hides it, and eventFilter
  // calls PlaceHideTripCover when tab 1 is resized. The large top margin pushes the text down, and
  // raise keeps it above the page's other children.
  ImgHideTrip = new QLabel(QStringLiteral("No hay ninguna ruta calculada"), page);
  ImgHideTrip->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
  ImgHideTrip->setContentsMargins(0, Px(2400), 0, 0);
  ImgHideTrip->setFont(Arial(11.25));
  SetForeColour(ImgHideTrip, QColor(120, 120, 120));
  SetBackColour(ImgHideTrip, Qt::white);
  ImgHideTrip->raise();
  return page;
}

// Puts the results tab back to zeros. The date shows today rather than a route's date, and the
// vehicle picture is emptied.
void Fmain::ShowClearedResults() {
  for (int i : {0, 1, 3, 4}) LblTitle.at(i)->clear();
  Step("Today", [&] { Label.at(54)->setText(DateText::ShortDate(QDate::currentDate())); });
  for (QLabel* l : {LblDistance, LblLoaded, LblUnloaded}) l->setText(QStringLiteral("0 Kms"));
  // Every time label, stop label and cost label gets the same zero text, whichever row shows it.
  for (QLabel* l : LblTime) l->setText(QStringLiteral("00h:00m"));
  for (QLabel* l : LblStops) l->setText(QStringLiteral("0"));
  for (QLabel* l : LblCost) l->setText(QStringLiteral("$ 0.00"));
  PictureBox12->clear();
}

// Fills the summary from the captions that ResultDisplay::RouteCaptions builds out of the held
// route result and the vehicle class table.
void Fmain::ShowRouteResults() {
  const ResultDisplay::Captions c = ResultDisplay::RouteCaptions(app_.route.result, app_.core.VehicleClassTable);
  auto text = [](const std::string& s) { return QString::fromStdString(s); };
  LblTitle.at(0)->setText(text(c.origin));
  LblTitle.at(3)->setText(text(c.stopsLine));
  LblTitle.at(4)->setText(text(c.destination));
  // The vehicle caption is optional; when it is absent the label keeps whatever it showed before.
  if (c.vehicle) LblTitle.at(1)->setText(text(*c.vehicle));
  Step("Date", [&] { Label.at(54)->setText(DateText::ShortDate(c.date)); });
  LblDistance->setText(text(c.distance));
  LblLoaded->setText(text(c.loaded));
  LblUnloaded->setText(text(c.empty));
  // The captions come in the order of the labels' indexes.
  for (size_t i = 0; i < c.times.size(); ++i) LblTime[i]->setText(text(c.times[i]));
  for (size_t i = 0; i < c.stops.size(); ++i) LblStops[i]->setText(text(c.stops[i]));
  for (size_t i = 0; i < c.costs.size(); ++i) LblCost[i]->setText(text(c.costs[i]));
  // The red asterisk by the tolls follows c.tollTip on every call, so a later route without the
  // tip hides it again.
  LblTip4->setVisible(c.tollTip);
  Step("VehiclePicture", [&] { PictureBox12->setPixmap(VehicleClasses::Picture(c.vehiclePicture, kVehiclePicture)); });
}

// A report is enabled only when a route is held and its index passes ReportBuilt. With held false,
// every report and all four buttons are disabled.
void Fmain::ShowReportsEnabled(bool held) {
  for (const auto& [index, frame] : BtnReport) frame->setEnabled(held && ReportBuilt(index));
  for (QPushButton* b : {BtnTxt, BtnExcel, BtnPrint, BtnPDF}) b->setEnabled(held);
}

// Any open result window is closed first, so only one is shown at a time. The clicked report's
// colours return to kOpening, and then the index picks the window. 11 and 12 export KML and XML
// with no window; 1 and 5 share OpenPdfWindow, which chooses by index.
void Fmain::LblReport_Click(int index) {
  Step("UnloadResultWindows", [&] { UnloadResultWindows(); });
  SetBackColour(LblReport.at(index), kOpening);
  SetBackColour(BtnReport.at(index), kOpening);
  switch (index) {
    // Three reports share the itinerary window through its mode: index 2 gives mode 1 (itinerary),
    // 6 gives mode 2 (toll booths), 3 gives mode 3 (stops).
    case 2: Step("OpenItinerary", [&] { OpenItinerary(1); }); break;
    case 6: Step("OpenItinerary", [&] { OpenItinerary(2); }); break;
    case 3: Step("OpenItinerary", [&] { OpenItinerary(3); }); break;
    case 7: Step("OpenContour", [&] { OpenContour(); }); break;
    case 4: Step("OpenRouteVehicle", [&] { OpenRouteVehicle(); }); break;
    case 9: Step("OpenSections", [&] { OpenSections(); }); break;
    case 8: Step("OpenAlerts", [&] { OpenAlerts(); }); break;
    case 10: Step("OpenTextReport", [&] { OpenTextReport(); }); break;
    case 11: Step("ExportRouteKml", [&] { ProgramExports::RouteKml(app_, *this); }); break;
    case 12: Step("ExportRouteXml", [&] { ProgramExports::RouteXml(app_, *this); }); break;
    case 1:
    case 5: Step("OpenPdfWindow", [&] { OpenPdfWindow(index); }); break;
    default: break;
  }
}

// The report under the pointer gets kUnder and every other report kLeft, on both its label and its
// frame.
void Fmain::LblReport_MouseMove(int index) {
  for (const auto& [i, label] : LblReport) {
    const QColor c = i == index ? kUnder : kLeft;
    SetBackColour(label, c);
    SetBackColour(BtnReport.at(i), c);
  }
}

// Called when the pointer moves over a tab's own background. It takes the hover colour off the
// reports and the route buttons and hides RightMenu2 if it is showing.
void Fmain::TabsMouseMove() {
  for (const auto& [i, label] : LblReport) {
    SetBackColour(label, kLeft);
    SetBackColour(BtnReport.at(i), kLeft);
  }
  ResetHoverColours();
  if (RightMenu2->isVisible()) RightMenu2->hide();
}

// Clicks on the summary titles. 0 and 4 centre the map on the route's start or end, 1 opens the
// route's vehicle window, and 3 opens the stops itinerary. Any other index does nothing.
void Fmain::LblTitle_Click(int index) {
  const std::vector<DirectionItem>& items = app_.route.result.Itinerary;
  if (index == 0 || index == 4) {
    // With fewer than two itinerary items there is nothing to centre on. The origin is taken from
    // items[1], not items[0], and the destination from the last item.
    if (items.size() < 2) return;
    const DirectionItem& at = index == 0 ? items[1] : items.back();
    Step("CenterMapAt", [&] { MapView::CenterMapAt(app_.map->view, at.Lon, at.Lat, Places::kFoundScale, app_.map->map); });
    Step("PaintMap", [&] { PaintMap(); });
  } else if (index == 1) {
    Step("OpenRouteVehicle", [&] { OpenRouteVehicle(); });
  } else if (index == 3) {
    Step("UnloadResultWindows", [&] { UnloadResultWindows(); });
    Step("OpenItinerary", [&] { OpenItinerary(3); });
  }
}

// Opens the window for the route's vehicle. It is stored in formVehicle2 without WA_DeleteOnClose,
// unlike the windows opened through ShowResultWindow.
void Fmain::OpenRouteVehicle() {
  VehicleWindowHooks hooks;
  hooks.focusMap = [this] { FocusMap(); };
  auto* form = new FormVehicle2(app_, app_.route.result.Vehicle, hooks, this);
  formVehicle2 = form;
  // The sixth text block and PDF section 5, which is s.vehicle in CreatePdfReport's flag order.
  ConnectTextButton(form->BtnTxt, {0, 0, 0, 0, 0, 1, 0});
  ConnectPdfButton(form->BtnPDF, 5);
  form->BtnExcel->setEnabled(true);
  connect(form->BtnExcel, &QPushButton::clicked, this, [this] { ProgramExports::VehicleExcel(app_, *this); });
  form->show();
  form->SetFocusForm();
}

// A result window: deleted when it closes, shown modeless over the main window.
template <class W>
W* ShowResultWindow(W* form, QPointer<W>& slot) {
  // Because the window is deleted on close, the QPointer slot turns null. This lets
  // UnloadResultWindows skip windows that are already closed.
  form->setAttribute(Qt::WA_DeleteOnClose);
  slot = form;
  form->show();
  return form;
}

// The blocks are captured by value, so each window's button keeps its own set after the caller's
// object is gone.
void Fmain::ConnectTextButton(QPushButton* button, const RouteExports::TextBlocks& blocks) {
  button->setEnabled(true);
  connect(button, &QPushButton::clicked, this, [this, blocks] { ProgramExports::TextReport(app_, *this, blocks); });
}

void Fmain::OpenItinerary(int32_t mode) {
  auto* form = ShowResultWindow(new FormDirections(app_, *this, this), formDirections);
  form->ReceiveInstruction(mode);
  // Mode 1 the itinerary, 2 the toll booths, 3 the stops.
  ConnectTextButton(form->BtnTxt, {0, int16_t(mode == 1), int16_t(mode == 3), int16_t(mode == 2), 0, 0, 0});
  // The PDF section follows the mode: 1 gives 2 (itinerary), 2 gives 6 (tolls), 3 gives 3 (stops),
  // in the flag order of CreatePdfReport.
  ConnectPdfButton(form->BtnPDF, mode == 1 ? 2 : mode == 2 ? 6 : 3);
}

// Raises exactly one section flag, by position in the flags array: 0 summary, 1 altimetry, and so
// on up to 7 segments. For example, 4 raises alerts. A section outside 0 to 7 raises none, and the
// report is still created.
void Fmain::CreatePdfReport(int section) {
  PdfReports::ReportSections s;
  int16_t* flags[] = {&s.summary, &s.altimetry, &s.itinerary, &s.stops, &s.alerts, &s.vehicle, &s.tolls, &s.segments};
  if (section >= 0 && section < 8) *flags[section] = 1;
  ProgramPdf pdf(app_, *this);
  PdfReports::CreatePdfReport(pdf.context, s);
}

void Fmain::ConnectPdfButton(QPushButton* button, int section) {
  button->setEnabled(true);
  connect(button, &QPushButton::clicked, this, [this, section] { CreatePdfReport(section); });
}

// Index 1 opens the quote form and any other index the PDF report form. Both get the map-focus
// hook and are kept in their slot by ShowResultWindow.
void Fmain::OpenPdfWindow(int index) {
  if (index == 1) {
    auto* form = new FormQuote(app_, *this, this);
    form->focusMap = [this] { FocusMap(); };
    ShowResultWindow(form, formQuote)->SetFocusForm();
  } else {
    auto* form = new FormReport1(app_, *this, this);
    form->focusMap = [this] { FocusMap(); };
    ShowResultWindow(form, formReport1)->SetFocusForm();
  }
}

// The company dialog lives on the stack; exec blocks until it closes.
void Fmain::MenuCompanyInfo_Click() {
  FormCompany form(app_, this);
  form.focusMap = [this] { FocusMap(); };
  form.exec();
}

// The text report deletes itself on close but is kept in no slot, so UnloadResultWindows leaves it
// open.
void Fmain::OpenTextReport() {
  auto* form = new FormReport2(app_, *this, this);
  form->setAttribute(Qt::WA_DeleteOnClose);
  form->focusMap = [this] { FocusMap(); };
  form->show();
  form->SetFocusForm();
}

void Fmain::OpenContour() {
  // The profile is computed as the window loads, with the window locked and the walk's progress.
  Step("LockMainWindow", [&] { LockMainWindow(); });
  const QString caption = QStringLiteral("Calculando altimetr\u00eda...");
  // The first callback stores the walk's maximum and the second reuses it, so each update keeps
  // the range. For example, m = 200 then v = 50 gives ShowProgress(0, 200, 50, caption).
  int32_t maximum = 1;
  ElevationProfile::Progress progress{[&](int32_t m) { ShowProgress(0, maximum = m, 0, caption); },
                                      [&](int32_t v) { ShowProgress(0, maximum, v, caption); }};
  // The form constructor does the walk through the progress callbacks. The progress bar is hidden
  // and the window unlocked only after the constructor returns.
  auto* form = new FormContour(app_, *this, progress, this);
  Step("HideProgress", [&] { HideProgress(); });
  Step("UnlockMainWindow", [&] { UnlockMainWindow(); });
  ShowResultWindow(form, formContour)->SetFocusForm();
  ConnectPdfButton(form->BtnPDF, 1);
}

void Fmain::OpenSections() {
  // The sections list is filled after the window is shown. It uses the last text block and PDF
  // section 7, which is segments.
  auto* form = ShowResultWindow(new FormRPD(app_, *this, this), formRPD);
  form->PopulateRPDList();
  ConnectTextButton(form->BtnTxt, {0, 0, 0, 0, 0, 0, 1});
  ConnectPdfButton(form->BtnPDF, 7);
}

void Fmain::OpenAlerts() {
  // The alerts window gets BtnOptimize_Click as its callback. Its list is filled and then passed
  // through SCTRemoveNC; it uses the fifth text block and PDF section 4, which is alerts.
  auto* form = ShowResultWindow(new FormSCT(app_, *this, [this] { BtnOptimize_Click(); }, this), formSCT);
  form->PopulateSCTList();
  form->SCTRemoveNC();
  ConnectTextButton(form->BtnTxt, {0, 0, 0, 0, 1, 0, 0});
  ConnectPdfButton(form->BtnPDF, 4);
}

// The vehicle class table opens as a modal dialog on the stack.
void Fmain::OpenVehicleClassTable() {
  FormSetupSCT form(app_, [this] { FocusMap(); }, this);
  form.exec();
}

// Fills Fmain's own alert list, sctList_, from the route's alerts using the map's place names; the
// SCT window keeps its own list.
void Fmain::PopulateSCTList() { AlertList::PopulateSCTList(sctList_, app_.route.RouteAlerts, MapPlaceNames(*app_.map)); }

void Fmain::SCTRemoveNC() { AlertList::SCTRemoveNC(sctList_); }

int32_t Fmain::GridSCTRows() { return sctList_.Rows(); }

// Runs the alternative search on a fresh route context, then returns focus to the map.
void Fmain::BtnOptimize_Click() {
  RouteContext c = Route();
  AlternativeSearch::BtnOptimize_Click(c, MapPlaceNames(*app_.map));
  Step("FocusMap", [&] { FocusMap(); });
}

// Each window is closed only if its pointer is still set. formSpeeds is rejected rather than
// closed, as a dialog.
void Fmain::UnloadResultWindows() {
  if (formDirections) Step("UnloadFormDirections", [&] { formDirections->close(); });
  if (formSpeeds) Step("UnloadFormSpeeds", [&] { formSpeeds->reject(); });
  if (formSCT) Step("UnloadFormSCT", [&] { formSCT->close(); });
  if (formRPD) Step("UnloadFormRPD", [&] { formRPD->close(); });
  if (formContour) Step("UnloadFormContour", [&] { formContour->close(); });
  if (formVehicle2) Step("UnloadFormVehicle2", [&] { formVehicle2->close(); });
  if (formReport1) Step("UnloadFormReport1", [&] { formReport1->close(); });
  if (formQuote) Step("UnloadFormQuote", [&] { formQuote->close(); });
}
