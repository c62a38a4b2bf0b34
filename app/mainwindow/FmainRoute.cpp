// The route tab: vehicles, driving speed, route options, route points and the route buttons;
// the option handling, the buttons' colours and the route ends' links.
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMenu>
#include <QScrollBar>
#include <QTableWidget>
#include <QVBoxLayout>

#include "app/context/App.h"
#include "app/core/CoreSettings.h"
#include "app/mainwindow/Fmain.h"
#include "app/mainwindow/FmainPictures.h"
#include "app/mainwindow/MapPicture.h"
#include "app/route/RouteCalculation.h"
#include "app/route/RouteReset.h"
#include "app/route/ui/FormStops.h"

using FmainWidgets::Arial;
using FmainWidgets::PictureButton;
using FmainWidgets::Px;
using FmainWidgets::SetBackColour;
using FmainWidgets::SetForeColour;
using platform::ui::ClickableLabel;

namespace {

// kHover colours a route button under the pointer. kGreyName is the text colour of a route end
// with no place set, as ShowEndName uses it.
const QColor kHover(207, 207, 207);
const QColor kGreyName(200, 200, 200);

// Bold dark heading for a section of the route tab.
QLabel* SectionTitle(const QString& text, QWidget* parent) {
  auto* l = new QLabel(text, parent);
  l->setFont(Arial(9.75, true));
  SetForeColour(l, QColor(50, 50, 50));
  return l;
}

}  // namespace

// Builds the route tab from top to bottom: vehicles heading and grid, speed slider, option boxes,
// the origin row, the stops grid, the destination row, and the calculate and reset buttons. The
// clicks are connected at the end, once every widget exists.
QWidget* Fmain::BuildRouteTab() {
  auto* page = new QWidget;
  auto* v = new QVBoxLayout(page);
  v->setContentsMargins(Px(120), Px(120), Px(120), Px(120));
  v->setSpacing(Px(90));

  auto* head = new QHBoxLayout;
  head->addWidget(SectionTitle(QStringLiteral("Veh\u00edculos"), page));
  head->addStretch(1);
  BtnNewVehicle = new PictureButton(QStringLiteral("+ Nuevo Veh\u00edculo"), QColor(224, 224, 224), page);
  BtnNewVehicle->setToolTip(QStringLiteral(" Agregar Nuevo Veh\u00edculo "));
  BtnNewVehicle->setFixedSize(Px(2100), Px(360));
  head->addWidget(BtnNewVehicle);
  v->addLayout(head);
  GridVehicles = FmainWidgets::MakeGrid(page, {5300, 1200, 1135, 0}, 0, 3, 320);
  GridVehicles->setSelectionBehavior(QAbstractItemView::SelectRows);
  GridVehicles->setSelectionMode(QAbstractItemView::SingleSelection);
  GridVehicles->setFixedHeight(Px(1560));
  v->addWidget(GridVehicles);

  auto* speed = new QHBoxLayout;
  Label[10] = new ClickableLabel(QStringLiteral("Velocidad de Conducci\u00f3n"), page);
  VelScroll = new QScrollBar(Qt::Horizontal, page);
  // Five speed steps, one per page step, starting at 3; the label beside the slider starts as
  // "Media" for that middle value.
  VelScroll->setRange(1, 5);
  VelScroll->setPageStep(1);
  VelScroll->setValue(3);
  VelScroll->setFixedWidth(Px(2400));
  Label[8] = new ClickableLabel(QStringLiteral("Media"), page);
  Label[8]->setMinimumWidth(Px(1100));
  for (ClickableLabel* l : {Label[10], Label[8]}) l->setCursor(Qt::PointingHandCursor);
  speed->addWidget(Label[10]);
  speed->addStretch(1);
  speed->addWidget(VelScroll);
  speed->addWidget(Label[8]);
  v->addLayout(speed);

  auto* options = new QGroupBox(QStringLiteral("Preferencias de la Ruta"), page);
  auto* og = new QGridLayout(options);
  og->setVerticalSpacing(Px(30));
  // Each pair's key is the Check index that Check_Click switches on. The boxes sit two per row in
  // listed order; for example, the fourth, NOM-012, lands at row 1, column 1.
  const std::pair<int, const char*> boxes[] = {{0, "Evitar Casetas"},
                                               {3, "Optimizar Ruta para Cami\u00f3n"},
                                               {2, "Evitar Ferrys"},
                                               {14, "Optimizar con base en NOM-012"},
                                               {1, "Cerrar Tramo"},
                                               {11, "Optimizar Orden de Paradas"}};
  int n = 0;
  for (const auto& [index, caption] : boxes) {
    Check[index] = new QCheckBox(QString::fromUtf8(caption), options);
    og->addWidget(Check[index], n / 2, n % 2);
    ++n;
  }
  v->addWidget(options);

  v->addWidget(SectionTitle(QStringLiteral("Puntos de la Ruta"), page));
  // A route end's row: its caption, its name, and the "+ Info" and "Eliminar" links.
  auto endRow = [&](int caption, int name, int info, int remove, const char* captionText, const char* nameText) {
    auto* row = new QHBoxLayout;
    row->setSpacing(Px(60));
    Label[caption] = new ClickableLabel(QString::fromUtf8(captionText), page);
    Label[caption]->setFont(Arial(9, true));
    Label[caption]->setFixedWidth(Px(990));
    Label[name] = new ClickableLabel(QString::fromUtf8(nameText), page);
    Label[name]->setFrameShape(QFrame::Box);
    SetBackColour(Label[name], Qt::white);
    SetForeColour(Label[name], kGreyName);
    Label[name]->setMinimumWidth(Px(2000));
    Label[name]->setFixedHeight(Px(330));
    Label[info] = new ClickableLabel(QStringLiteral("  + Info"), page);
    Label[remove] = new ClickableLabel(QStringLiteral("   Eliminar"), page);
    // The two links start hidden; ShowRouteButtons shows them once that end is set.
    for (int l : {info, remove}) {
      Label[l]->setFrameShape(QFrame::Box);
      SetBackColour(Label[l], FmainWidgets::ButtonFace());
      SetForeColour(Label[l], QColor(1, 1, 1));
      Label[l]->setFixedHeight(Px(330));
      Label[l]->hide();
    }
    Label[info]->setFixedWidth(Px(960));
    Label[remove]->setFixedWidth(Px(1160));
    for (int l : {caption, name, info, remove}) Label[l]->setCursor(Qt::PointingHandCursor);
    row->addWidget(Label[caption]);
    row->addWidget(Label[name], 1);
    row->addWidget(Label[info]);
    row->addWidget(Label[remove]);
    v->addLayout(row);
  };
  // The origin uses Label 7 (caption), 2 (name), 13 (info) and 46 (remove); the destination uses
  // 15, 5, 14 and 47. ShowEndName and ShowRouteButtons rely on these indexes.
  endRow(7, 2, 13, 46, "Origen", "  Buscar origen");
  GridStops = FmainWidgets::MakeGrid(page, {990, 4710, 960, 0, 1160}, 1, 3, 330);
  GridStops->setSelectionMode(QAbstractItemView::NoSelection);
  GridStops->setFocusPolicy(Qt::NoFocus);
  GridStops->setFixedHeight(Px(1320) + 2);
  v->addWidget(GridStops);
  endRow(15, 5, 14, 47, "Destino", "  Buscar destino");

  auto* buttons = new QHBoxLayout;
  BtnCalculate = new PictureButton(QStringLiteral("Calcular Ruta"), QColor(232, 232, 232), page);
  BtnCalculate->label->setFont(Arial(9.75, true));
  BtnReset = new PictureButton(QStringLiteral("Borrar Ruta"), QColor(232, 232, 232), page);
  BtnReset->label->setFont(Arial(9.75));
  for (PictureButton* b : {BtnCalculate, BtnReset}) {
    b->setFixedHeight(Px(480));
    buttons->addWidget(b, 1);
  }
  // Stays disabled until ShowRouteButtons reports canCalculate.
  BtnCalculate->setEnabled(false);
  v->addLayout(buttons);
  v->addStretch(1);

  for (int i : {0, 1, 2, 3, 11, 14}) ConnectCheck(i);
  // Both the button and its inner label get the filter and the click connection, since either one
  // may receive the pointer.
  for (PictureButton* b : {BtnCalculate, BtnReset, BtnNewVehicle}) {
    b->installEventFilter(this);
    b->label->installEventFilter(this);
  }
  connect(BtnCalculate, &PictureButton::clicked, this, &Fmain::BtnCalculate_Click);
  connect(BtnCalculate->label, &ClickableLabel::clicked, this, &Fmain::BtnCalculate_Click);
  connect(BtnReset, &PictureButton::clicked, this, &Fmain::BtnReset_Click);
  connect(BtnReset->label, &ClickableLabel::clicked, this, &Fmain::BtnReset_Click);
  // The button's hover colour is cleared before the editor opens, so it does not stay highlighted
  // behind the editor.
  auto newVehicle = [this] {
    SetBackColour(BtnNewVehicle, BtnNewVehicle->normal);
    SetBackColour(BtnNewVehicle->label, BtnNewVehicle->normal);
    OpenVehicleEditor(-1);
  };
  connect(BtnNewVehicle, &PictureButton::clicked, this, newVehicle);
  connect(BtnNewVehicle->label, &ClickableLabel::clicked, this, newVehicle);
  // Every clickable label of the route ends and the speed row goes to Label_Click with its own
  // index.
  for (int i : {2, 5, 7, 8, 10, 13, 14, 15, 46, 47})
    connect(Label[i], &ClickableLabel::clicked, this, [this, i] { Label_Click(i); });
  return page;
}

void Fmain::ConnectCheck(int index) {
  connect(Check.at(index), &QCheckBox::toggled, this, [this, index] { Check_Click(index); });
}

// The map gets focus at the start and, unless a branch returns early, again at the end. The five
// route options write the box into the trip request and set NetworkReady to "0". Box 1 starts
// close-road mode, box 4 switches the NOM view, and boxes 8 and 9 repaint the info.
void Fmain::Check_Click(int index) {
  Step("FocusMap", [&] { FocusMap(); });
  CoreState& c = app_.core;
  TripRequest& t = app_.route.trip;
  const int16_t value = Check.at(index)->isChecked() ? 1 : 0;
  int16_t* option = index == 0    ? &t.AvoidTolls
                    : index == 2  ? &t.AvoidFerries
                    : index == 3  ? &t.TruckRouting
                    : index == 14 ? &t.NomOptimisation
                    : index == 11 ? &t.OptimiseStopOrder
                                  : nullptr;
  if (option) {
    // While StartupInProgress is 1, a toggle leaves the trip and NetworkReady as they are and
    // skips the closing FocusMap.
    if (c.StartupInProgress == 1) return;
    app_.route.NetworkReady = QStringLiteral("0");
    *option = value;
  } else if (index == 1) {
    // Unchecking returns here, including the setChecked(false) in LeaveCloseRoadMode, so leaving
    // the mode does not start it again.
    if (value == 0) return;
    // Close-road mode lasts while the box is disabled; the next click on the map ends it.
    app_.route.NetworkReady = QStringLiteral("0");
    Step("CloseRoadCursor", [&] { Map->setCursor(FmainPictures::CloseRoadCursor()); });
    Step("DisableCheck", [&] { Check.at(1)->setEnabled(false); });
    Step("Instruction", [&] { app_.boxes->Message(QStringLiteral("Haga click sobre la carretera que desea cerrar.")); });
  } else if (index == 4) {
    if (c.StartupInProgress == 1) return;
    Step("Legends", [&] {
      // Exactly one legend shows: the NOM legend when the box is checked, the road legend
      // otherwise.
      LegendNom->setVisible(value == 1);
      LegendRoads->setVisible(value == 0);
    });
    Step("MenuSCT", [&] { MenuItem.at(QStringLiteral("MenuSCT"))->setChecked(value == 1); });
    app_.map->options.nomView = value;
    Step("Refresh", [&] { repaint(); });
    Step("PaintMap", [&] { PaintMap(); });
  } else if (index == 8 || index == 9) {
    if (c.StartupInProgress == 1) return;
    Step("PaintInfo", [&] { PaintInfo(); });
  }
  Step("FocusMap", [&] { FocusMap(); });
}

void Fmain::LeaveCloseRoadMode() {
  Step("MapCursor", [&] { Map->unsetCursor(); });
  Step("EnableCheck", [&] {
    Check.at(1)->setEnabled(true);
    Check.at(1)->setChecked(false);
  });
}

// Each setChecked emits toggled only when the state changes, which runs Check_Click for that box.
// Any value other than 1 shows as unchecked.
void Fmain::ShowTripOptions(const TripRequest& trip, int16_t speedScroll) {
  const std::pair<int, int16_t> values[] = {{0, trip.AvoidTolls},   {2, trip.AvoidFerries},
                                            {3, trip.TruckRouting}, {14, trip.NomOptimisation},
                                            {11, trip.OptimiseStopOrder}};
  for (const auto& [index, value] : values) Step("OptionBox", [&] { Check.at(index)->setChecked(value == 1); });
  Step("SpeedScroll", [&] {
    VelScroll->setValue(speedScroll);
    // Called directly so the speed handling runs even when the slider already holds that value and
    // setValue emits nothing.
    VelScroll_Change();
  });
}

void Fmain::BtnCalculate_Click() {
  RouteContext r = Route();
  Step("CalculateRoute", [&] { RouteCalculation::CalculateRoute(r, 1); });
}

void Fmain::BtnReset_Click() {
  RouteContext r = Route();
  Step("ResetRoute", [&] { RouteReset::ResetRoute(r); });
  Step("PaintMap", [&] { PaintMap(); });
}

// The name of the origin is Label 2 and of the destination Label 5. It is black when the end is
// set and grey when it is not.
void Fmain::ShowEndName(TripEnd end, const QString& caption, bool set) {
  ClickableLabel* l = Label.at(end == TripEnd::Origin ? 2 : 5);
  l->setText(caption);
  SetForeColour(l, set ? QColor(0, 0, 0) : kGreyName);
}

// The links and calculate state are always applied. When routeHeld is empty, the reports, the
// route menus and the cover are left as they are.
void Fmain::ShowRouteButtons(const RouteButtons& b) {
  Step("OriginLinks", [&] {
    Label.at(13)->setVisible(b.originSet);
    Label.at(46)->setVisible(b.originSet);
  });
  Step("DestinationLinks", [&] {
    Label.at(14)->setVisible(b.destinationSet);
    Label.at(47)->setVisible(b.destinationSet);
  });
  Step("Calculate", [&] {
    BtnCalculate->setEnabled(b.canCalculate);
    MenuItem.at(QStringLiteral("MenuCalcularRuta"))->setEnabled(b.canCalculate);
  });
  if (!b.routeHeld) return;
  const bool held = *b.routeHeld;
  Step("Reports", [&] { ShowReportsEnabled(held); });
  Step("RouteMenus", [&] {
    for (const char* name : {"MenuZoomTrip", "MenuExportRoute1", "MenuExportRoute2"})
      MenuItem.at(QString::fromLatin1(name))->setEnabled(held);
  });
  Step("Cover", [&] { ImgHideTrip->setVisible(!held); });
}

void Fmain::EndInfo(TripEnd end) {
  const TripRequest& t = app_.route.trip;
  const bool origin = end == TripEnd::Origin;
  // An end whose longitude is 0 counts as unset. A set end opens the stop editor with 1 for the
  // origin and 3 for the destination.
  if ((origin ? t.OriginLon : t.DestinationLon) != 0) {
    OpenStopEditor(origin ? 1 : 3, 0);
    return;
  }
  const QString crlf = QStringLiteral("\r\n");
  app_.boxes->Message(origin ? QStringLiteral("No se ha seleccionado el origen de la ruta.") + crlf +
                                   QStringLiteral("Haga click derecho sobre el mapa para seleccionar el origen de la ruta.") +
                                   crlf + QStringLiteral("Tambi\u00e9n puede utilizar la herramienta de b\u00fasqueda.")
                             : QStringLiteral("No se ha seleccionado el destino de la ruta") + crlf +
                                   QStringLiteral("Haga click derecho sobre el mapa para seleccionar el destino de la ruta.") +
                                   crlf + QStringLiteral("Tambi\u00e9n puede utilizar la herramienta de b\u00fasqueda."));
}

// For an unset end only the instructions are shown. Otherwise, when the Confirm preference is 1,
// the user must answer yes first. The end is then cleared, its caption greyed, and the route
// buttons and info refreshed.
void Fmain::EndDelete(TripEnd end) {
  TripRequest& t = app_.route.trip;
  const bool origin = end == TripEnd::Origin;
  const QString which = origin ? QStringLiteral("origen") : QStringLiteral("destino");
  if ((origin ? t.OriginLon : t.DestinationLon) == 0) {
    app_.boxes->Message(QStringLiteral("Haga click derecho sobre el mapa para seleccionar el %1 de la ruta.").arg(which) +
                        QStringLiteral("\r\nTambi\u00e9n puede utilizar la herramienta de b\u00fasqueda."));
    return;
  }
  if (app_.core.prefs[CoreSettings::Confirm] == 1 &&
      !app_.boxes->AskYesNo(QStringLiteral("\u00bfEst\u00e1 seguro que desea eliminar el %1 de la ruta?").arg(which),
                            QStringLiteral("Confirmar")))
    return;
  ClearTripEnd(t, end);
  ShowEndName(end, origin ? QStringLiteral("  Buscar origen") : QStringLiteral("  Buscar destino"), false);
  RouteContext r = Route();
  RouteCalculation::UpdateRouteButtons(r);
  Step("PaintInfo", [&] { PaintInfo(); });
}

// Returns the three route buttons and their labels to their normal colour.
void Fmain::ResetHoverColours() {
  for (PictureButton* b : {BtnCalculate, BtnReset, BtnNewVehicle}) {
    SetBackColour(b, b->normal);
    SetBackColour(b->label, b->normal);
  }
}

bool Fmain::eventFilter(QObject* watched, QEvent* e) {
  // When tab 1 is resized the no-route cover is placed again to fit it.
  if (e->type() == QEvent::Resize && watched == Tabs->widget(1)) PlaceHideTripCover();
  // Escape in either text box closes the result windows; the key event still goes on to the base
  // filter.
  if (e->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(e)->key() == Qt::Key_Escape &&
      (watched == TextBox.at(0) || watched == TextBox.at(1)))
    Step("UnloadResultWindows", [&] { UnloadResultWindows(); });
  if (e->type() == QEvent::MouseMove) {
    // A move handled by a button or a report label stops there: it does not reach the tab's
    // background, which would take the hover colours away again.
    for (PictureButton* b : {BtnCalculate, BtnReset, BtnNewVehicle})
      if (watched == b || watched == b->label) {
        SetBackColour(b, kHover);
        SetBackColour(b->label, kHover);
        return true;
      }
    for (const auto& [index, label] : LblReport)
      if (watched == label || watched == BtnReport.at(index)) {
        LblReport_MouseMove(index);
        return true;
      }
    // The new-vehicle button sits just above the vehicle grid, so a move over the grid takes its
    // hover colour off; the event still passes on.
    if (watched == GridVehicles->viewport()) {
      SetBackColour(BtnNewVehicle, BtnNewVehicle->normal);
      SetBackColour(BtnNewVehicle->label, BtnNewVehicle->normal);
    }
    // A move over any tab page's background clears every hover colour.
    for (int i = 0; i < Tabs->count(); ++i)
      if (watched == Tabs->widget(i)) TabsMouseMove();
  }
  // Every event not stopped above goes on to the base class's filter.
  return QMainWindow::eventFilter(watched, e);
}
