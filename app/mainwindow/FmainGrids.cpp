// The grids of vehicles, stops and saved places.
#include <QVBoxLayout>

#include "app/context/App.h"
#include "app/mainwindow/Fmain.h"

QWidget* Fmain::BuildPlacesTab() {
  auto* page = new QWidget;
  auto* v = new QVBoxLayout(page);
  Check[8] = new QCheckBox(QStringLiteral("Mostrar Puntos"), page);
  Check[9] = new QCheckBox(QStringLiteral("Mostrar Etiquetas"), page);
  Check[10] = new QCheckBox(QStringLiteral("Bloquear Posiciones"), page);
  for (int i : {8, 9, 10}) {
    v->addWidget(Check[i]);
    ConnectCheck(i);
  }
  v->addStretch(1);
  return page;
}
