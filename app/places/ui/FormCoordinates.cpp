/*
 * Builds the coordinate window and handles its search. Both typed texts go to
 * CoordinateSearch::ReadCoordinates, the texts it returns are written back into the fields, and
 * CoordinateSearch::ShowCoordinates puts the point on the map. A point outside the territory, or a
 * display step that fails, ends with a message and the focus on the longitude field. Success shows
 * no message and leaves the window open.
 */
#include "app/places/ui/FormCoordinates.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "app/context/App.h"
#include "app/places/CoordinateSearch.h"
#include "app/places/PlacesHost.h"
#include "platform/ui/DialogWidgets.h"

using platform::ui::Arial;
using platform::ui::Px;

namespace {

// Grey example text set beside each field.
QLabel* Example(const QString& text, QWidget* parent) {
  auto* l = new QLabel(text, parent);
  QPalette p = l->palette();
  p.setColor(QPalette::WindowText, QColor(128, 128, 128));
  l->setPalette(p);
  return l;
}

}  // namespace

FormCoordinates::FormCoordinates(App& app, Places::PlacesHost& host, QWidget* parent)
    : QDialog(parent, platform::ui::kDialogFlags), app_(app), host_(host) {
  setWindowTitle(QStringLiteral("Localizar Coordenadas"));
  setFont(Arial(9));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 12);
  layout->addWidget(platform::ui::TitleBand(LblTitle, LblText, QStringLiteral("Localizar Coordenadas"),
                                            QStringLiteral("Ingrese las coordenadas que desea ubicar en el mapa"), this));
  auto* grid = new QGridLayout;
  grid->setContentsMargins(12, 8, 12, 8);
  TxtLon = new QLineEdit(this);
  TxtLon->setMaxLength(15);
  TxtLat = new QLineEdit(this);
  TxtLat->setMaxLength(15);
  grid->addWidget(new QLabel(QStringLiteral("Longitud"), this), 0, 0, Qt::AlignRight);
  grid->addWidget(TxtLon, 0, 1);
  grid->addWidget(Example(QStringLiteral("P.E. -99.13152"), this), 0, 2);
  grid->addWidget(new QLabel(QStringLiteral("Latitud"), this), 1, 0, Qt::AlignRight);
  grid->addWidget(TxtLat, 1, 1);
  grid->addWidget(Example(QStringLiteral("P.E. 19.43346"), this), 1, 2);
  grid->setColumnStretch(1, 1);
  layout->addLayout(grid);
  auto* buttons = new QHBoxLayout;
  buttons->setContentsMargins(12, 0, 12, 0);
  BtnSearch = new QPushButton(QStringLiteral("&Localizar"), this);
  BtnSearch->setFont(Arial(9, true));
  BtnCancel = new QPushButton(QStringLiteral("&Cancelar"), this);
  buttons->addStretch(1);
  for (QPushButton* b : {BtnSearch, BtnCancel}) {
    b->setAutoDefault(false);
    b->setMinimumWidth(Px(1300));
    buttons->addWidget(b);
  }
  layout->addLayout(buttons);
  connect(BtnSearch, &QPushButton::clicked, this, &FormCoordinates::BtnSearch_Click);
  // Enter in either field runs the search, the same as the button.
  connect(TxtLon, &QLineEdit::returnPressed, this, &FormCoordinates::BtnSearch_Click);
  connect(TxtLat, &QLineEdit::returnPressed, this, &FormCoordinates::BtnSearch_Click);
  connect(BtnCancel, &QPushButton::clicked, this, &FormCoordinates::BtnCancel_Click);
  platform::ui::FixAndCentre(this, QSize(Px(5310), Px(2805)));
}

void FormCoordinates::BtnSearch_Click() {
  const CoordinateSearch::Coordinates c =
      CoordinateSearch::ReadCoordinates(TxtLon->text().toStdString(), TxtLat->text().toStdString());
  // The fields are rewritten with the texts ReadCoordinates returns, even when the point is then
  // rejected.
  TxtLon->setText(QString::fromStdString(c.LonText));
  TxtLat->setText(QString::fromStdString(c.LatText));
  const char* message = nullptr;
  // The territory check comes first, so ShowCoordinates runs only for points inside it. When
  // message stays null the search succeeded and the method returns quietly.
  if (!c.InTerritory)
    message = CoordinateSearch::kOutsideMessage;
  else if (!StepRunner::RunStep(app_.skipped, "ShowCoordinates",
                                [&] { CoordinateSearch::ShowCoordinates(c, *app_.map, host_); }))
    message = CoordinateSearch::kFailedMessage;
  if (!message) return;
  app_.boxes->Message(QString::fromUtf8(message));
  TxtLon->setFocus();
}

void FormCoordinates::BtnCancel_Click() { reject(); }

// QDialog::reject closes the window, then the map takes the focus; BtnCancel_Click ends here too.
void FormCoordinates::reject() {
  QDialog::reject();
  StepRunner::RunStep(app_.skipped, "FocusMap", [&] { host_.FocusMap(); });
}
