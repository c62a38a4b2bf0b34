// The route tab: the route options, the route buttons and their colours.
#include <QVBoxLayout>

#include "app/context/App.h"
#include "app/mainwindow/Fmain.h"
#include "app/mainwindow/FmainPictures.h"
#include "app/mainwindow/MapPicture.h"
#include "app/route/RouteCalculation.h"
#include "app/route/RouteReset.h"

QWidget* Fmain::BuildRouteTab() {
  auto* page = new QWidget;
  auto* v = new QVBoxLayout(page);
  v->addStretch(1);
  return page;
}

void Fmain::ConnectCheck(int index) {
  connect(Check.at(index), &QCheckBox::toggled, this, [this, index] { Check_Click(index); });
}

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
    if (c.StartupInProgress == 1) return;
    app_.route.NetworkReady = QStringLiteral("0");
    *option = value;
  } else if (index == 1) {
    if (value == 0) return;
    // Close-road mode lasts while the box is disabled; the next click on the map ends it.
    app_.route.NetworkReady = QStringLiteral("0");
    Step("CloseRoadCursor", [&] { Map->setCursor(FmainPictures::CloseRoadCursor()); });
    Step("DisableCheck", [&] { Check.at(1)->setEnabled(false); });
    Step("Instruction", [&] { app_.boxes->Message(QStringLiteral("Haga click sobre la carretera que desea cerrar.")); });
  } else if (index == 4) {
    if (c.StartupInProgress == 1) return;
    Step("Legends", [&] {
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

void Fmain::BtnCalculate_Click() {
  RouteContext r = Route();
  Step("CalculateRoute", [&] { RouteCalculation::CalculateRoute(r, 1); });
}

void Fmain::BtnReset_Click() {
  RouteContext r = Route();
  Step("ResetRoute", [&] { RouteReset::ResetRoute(r); });
  Step("PaintMap", [&] { PaintMap(); });
}
