/*
 * Edits one saved place. PopulateInfo fills the form either for a new point (mode 1, from the
 * given coordinates) or from an entry of the saved list. The OK, Cancel and Delete buttons write
 * back through MyLocations and close with CloseToMap. number_, mode_, shown_, color_ and the
 * coordinates carry what PopulateInfo set to the buttons. Every close passes through done, which
 * repaints the host's info panel first.
 */
#include "app/places/ui/FormLocation.h"

#include <QColorDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "app/context/App.h"
#include "app/core/CoreSettings.h"
#include "app/places/NumberText.h"
#include "app/places/PlacesHost.h"
#include "platform/ui/DialogWidgets.h"
#include "platform/gdi/PictureBox.h"

using platform::ui::Arial;
using platform::ui::Px;
using platform::ui::Text;

namespace {
// The longest description kept; the textChanged handler cuts longer text to this many characters.
constexpr int kMaxDescription = 1000;
}

FormLocation::FormLocation(App& app, Places::PlacesHost& host, QWidget* parent)
    : QDialog(parent, platform::ui::kDialogFlags), app_(app), host_(host) {
  setWindowTitle(QStringLiteral("Punto del Usuario"));
  setFont(Arial(9));
  chooseColour = [this]() -> std::optional<QColor> {
    QColor c = QColorDialog::getColor(Qt::white, this);
    if (!c.isValid()) return std::nullopt;
    return c;
  };

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 12);
  layout->addWidget(platform::ui::TitleBand(LabelTitle, LabelText, QStringLiteral("Punto del Usuario"),
                                            QStringLiteral("Ingrese la informaci\u00f3n y color del punto marcado en el mapa"),
                                            this));
  auto* form = new QGridLayout;
  form->setContentsMargins(12, 6, 12, 6);
  form->setVerticalSpacing(6);
  TxtName = new QLineEdit(this);
  TxtName->setMaxLength(250);
  TxtDescription = new QPlainTextEdit(this);
  TxtDescription->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  // Tab moves to the next field instead of typing a tab into the description.
  TxtDescription->setTabChangesFocus(true);
  TxtLon = new QLineEdit(this);
  TxtLon->setMaxLength(15);
  TxtLat = new QLineEdit(this);
  TxtLat->setMaxLength(15);
  auto label = [this](const char* text) { return new QLabel(QString::fromUtf8(text), this); };
  form->addWidget(label("Nombre"), 0, 0);
  form->addWidget(TxtName, 0, 1, 1, 3);
  form->addWidget(label("Descripci\u00f3n"), 1, 0, Qt::AlignTop);
  form->addWidget(TxtDescription, 1, 1, 1, 3);
  form->addWidget(label("Lon"), 2, 0);
  form->addWidget(TxtLon, 2, 1);
  form->addWidget(label("Lat"), 2, 2, Qt::AlignRight);
  form->addWidget(TxtLat, 2, 3);

  ImgColor = new platform::ui::ClickableLabel(this);
  ImgColor->setAutoFillBackground(true);
  ImgColor->setFrameShape(QFrame::Box);
  ImgColor->setFixedHeight(Px(450));
  ImgColor->setCursor(Qt::PointingHandCursor);
  auto* swatch = new QHBoxLayout(ImgColor);
  swatch->setContentsMargins(0, 0, 0, 0);
  LabelColor = new platform::ui::ClickableLabel(QStringLiteral("Color del punto"), ImgColor);
  LabelColor->setAlignment(Qt::AlignCenter);
  LabelColor->setAttribute(Qt::WA_TranslucentBackground);
  swatch->addWidget(LabelColor);
  form->addWidget(ImgColor, 3, 1, 1, 3);
  form->setColumnStretch(1, 1);
  form->setColumnStretch(3, 1);
  layout->addLayout(form, 1);

  layout->addLayout(platform::ui::EditButtonRow(this, 12, BtnOK, BtnCancel, BtnDelete));

  connect(BtnOK, &QPushButton::clicked, this, &FormLocation::BtnOK_Click);
  connect(TxtName, &QLineEdit::returnPressed, this, &FormLocation::BtnOK_Click);
  connect(BtnCancel, &QPushButton::clicked, this, &FormLocation::BtnCancel_Click);
  connect(BtnDelete, &QPushButton::clicked, this, &FormLocation::BtnDelete_Click);
  connect(ImgColor, &platform::ui::ClickableLabel::clicked, this, &FormLocation::ImgColor_Click);
  connect(LabelColor, &platform::ui::ClickableLabel::clicked, this, &FormLocation::ImgColor_Click);
  // Setting the cut text fires textChanged again, but by then the size is within the limit and
  // nothing more happens.
  connect(TxtDescription, &QPlainTextEdit::textChanged, this, [this] {
    const QString t = TxtDescription->toPlainText();
    if (t.size() > kMaxDescription) TxtDescription->setPlainText(t.left(kMaxDescription));
  });
  platform::ui::FixAndCentre(this, QSize(Px(5850), Px(5280)));
}

void FormLocation::SetSwatch(const QString& color) {
  color_ = color;
  QPalette p = ImgColor->palette();
  p.setColor(QPalette::Window, platform::gdi::ToQColor(MyLocations::PlaceColour(color.toStdString())));
  ImgColor->setPalette(p);
}

void FormLocation::PopulateInfo(float lon, float lat, int32_t number, uint8_t mode, const QString& color,
                                uint8_t shown, const QString& description) {
  number_ = number;
  mode_ = mode;
  shown_ = shown;
  SetSwatch(color);
  const MyLocations::SavedLocationList& list = app_.places.locations.SavedLocations;
  // Mode 1 is a new point: the coordinates come from the arguments, and the name is "Punto " plus
  // the number, so number 8 gives "Punto 8".
  if (mode == 1) {
    lon_ = lon;
    lat_ = lat;
    TxtName->setText(QStringLiteral("Punto ") + QString::number(number));
    // Descriptions are stored with CRLF line breaks and shown with LF; BtnOK_Click turns them
    // back.
    TxtDescription->setPlainText(QString(description).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
  } else if (number >= 1 && static_cast<size_t>(number) < list.size()) {
    const MyLocations::SavedLocation& p = list[static_cast<size_t>(number)];
    lon_ = p.Lon;
    lat_ = p.Lat;
    TxtName->setText(Text(p.Name));
    TxtDescription->setPlainText(Text(p.Description).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
  }
  TxtLat->setText(Text(PlaceText::LocaleNumber(lat_)));
  TxtLon->setText(Text(PlaceText::LocaleNumber(lon_)));
}

void FormLocation::BtnOK_Click() {
  // A coordinate that TypedCoordinate reads as 0 counts as invalid, so 0 itself is refused.
  lon_ = PlaceText::TypedCoordinate(TxtLon->text().toStdString());
  lat_ = PlaceText::TypedCoordinate(TxtLat->text().toStdString());
  if (lon_ == 0) {
    app_.boxes->Message(QStringLiteral("Introduzca un valor v\u00e1lido para la Longitud."));
    TxtLon->setFocus();
    return;
  }
  if (lat_ == 0) {
    app_.boxes->Message(QStringLiteral("Introduzca un valor v\u00e1lido para la Latitud."));
    TxtLat->setFocus();
    return;
  }
  // The signs are forced: longitude is always made negative and latitude positive. For example,
  // 99.13 becomes -99.13, and -19.4 becomes 19.4.
  if (lon_ > 0) lon_ = -lon_;
  if (lat_ < 0) lat_ = -lat_;
  // An empty name is saved as "-".
  if (TxtName->text().isEmpty()) TxtName->setText(QStringLiteral("-"));
  hide();
  const std::string name = TxtName->text().toStdString();
  const std::string description = TxtDescription->toPlainText().replace(QLatin1Char('\n'), QStringLiteral("\r\n")).toStdString();
  const std::string color = color_.toStdString();
  MyLocations::PlacesList& places = app_.places.locations;
  StepRunner::RunStep(app_.skipped, "SavePlace", [&] {
    // Mode 1 adds a new place and shows PlaceLimitMessage(0) when AddLocation returns false. Any
    // other mode updates entry number_, keeping its shown flag.
    if (mode_ == 1) {
      if (!MyLocations::AddLocation(places, app_.map->grid, app_.core.counters, lon_, lat_, name, description, color, 1))
        app_.boxes->Message(QString::fromStdString(MyLocations::PlaceLimitMessage(0)));
    } else
      MyLocations::UpdateLocation(places, app_.map->grid, lon_, lat_, name, description, color, number_, shown_, 1);
  });
  // The tab switch happens only when the SwitchTabs preference is 1.
  if (app_.core.prefs[CoreSettings::SwitchTabs] == 1)
    StepRunner::RunStep(app_.skipped, "ShowTab", [&] { host_.ShowTab(2); });
  CloseToMap(QDialog::Accepted);
}

void FormLocation::BtnCancel_Click() { CloseToMap(QDialog::Rejected); }

void FormLocation::BtnDelete_Click() {
  // Confirmation is asked only when the Confirm preference is 1, and a "no" leaves the window
  // open.
  if (app_.core.prefs[CoreSettings::Confirm] == 1 &&
      !app_.boxes->AskYesNo(QStringLiteral("\u00bfEst\u00e1 seguro que desea eliminar este punto?"),
                            QStringLiteral("Confirmar")))
    return;
  // Only mode 0 deletes. In other modes, including a new point, Delete just closes the window as
  // rejected.
  if (mode_ == 0) StepRunner::RunStep(app_.skipped, "DeletePlace", [&] {
      MyLocations::DeleteLocation(app_.places.locations, number_);
    });
  CloseToMap(mode_ == 0 ? QDialog::Accepted : QDialog::Rejected);
}

void FormLocation::ImgColor_Click() {
  // A null chooseColour counts as cancelled.
  std::optional<QColor> c = chooseColour ? chooseColour() : std::nullopt;
  if (c) SetSwatch(QString::number(platform::gdi::FromQColor(*c)));
}

// done closes the window and repaints the info panel, then the map takes the focus.
void FormLocation::CloseToMap(int result) {
  done(result);
  StepRunner::RunStep(app_.skipped, "FocusMap", [&] { host_.FocusMap(); });
}

// Every close passes through here, including Escape, because QDialog::reject calls done. That way
// the info panel is repainted before the dialog ends.
void FormLocation::done(int result) {
  StepRunner::RunStep(app_.skipped, "PaintInfo", [&] { host_.PaintInfo(); });
  QDialog::done(result);
}
