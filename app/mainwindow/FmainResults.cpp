// The results tab.
#include <QVBoxLayout>

#include "app/context/App.h"
#include "app/mainwindow/Fmain.h"

using FmainWidgets::Arial;
using FmainWidgets::Px;
using platform::ui::ClickableLabel;

QWidget* Fmain::BuildResultsTab() {
  auto* page = new QWidget;
  auto* v = new QVBoxLayout(page);
  Label[54] = new ClickableLabel(page);
  v->addWidget(Label[54]);
  v->addStretch(1);
  ImgHideTrip = new QLabel(QStringLiteral("No hay ninguna ruta calculada"), page);
  ImgHideTrip->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
  ImgHideTrip->setContentsMargins(0, Px(1500), 0, 0);
  ImgHideTrip->setFont(Arial(11.25));
  FmainWidgets::SetBackColour(ImgHideTrip, Qt::white);
  return page;
}
