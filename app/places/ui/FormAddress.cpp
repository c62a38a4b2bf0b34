/*
 * Runs the address search window. The typed text goes to AddressSearch::Search, and the outcome
 * decides what comes next. In modes 1 to 3 a found place centres the map and becomes the origin,
 * stop or destination at once, which closes the window. In mode 4 the result is shown with four
 * buttons that set it as a route point or open the place editor. A network failure hands the text
 * to the local search window instead. found_ holds the last result and is shared by the search and
 * every button, and each call into the host goes through Step.
 */
#include "app/places/ui/FormAddress.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QStackedLayout>
#include <QVBoxLayout>
#include <utility>

#include "app/context/App.h"
#include "app/core/CoreSettings.h"
#include "app/map/ViewTransform.h"
#include "app/places/ui/FormLocation.h"
#include "app/places/ui/FormSearch.h"
#include "platform/ui/DialogWidgets.h"

using platform::ui::Arial;
using platform::ui::Px;
using platform::ui::Text;
using Places::RoutePoint;

namespace {

// Indexed by mode minus one: mode 1 shows kTitles[0] and mode 4 shows kTitles[3], which is also
// the window title set below.
const char* const kTitles[] = {"Buscar Origen", "Agregar Parada", "Buscar Destino", "Buscar en el Mapa"};

}  // namespace

// Wraps each outside call in StepRunner::RunStep with a step name and app_.skipped. No caller in
// this file uses the bool it returns.
template <typename F>
bool FormAddress::Step(const char* name, F&& f) {
  return StepRunner::RunStep(app_.skipped, name, std::forward<F>(f));
}

FormAddress::FormAddress(App& app, Places::PlacesHost& host, QWidget* parent)
    : QDialog(parent, platform::ui::kDialogFlags), app_(app), host_(host) {
  setWindowTitle(QStringLiteral("Buscar en el Mapa"));
  setFont(Arial(9));
  // By default both run their dialog with exec(). BtnAdd_Click and SearchLocally call through
  // these members rather than exec(), so replacing them changes how those windows are shown.
  showEditor = [](FormLocation& editor) { editor.exec(); };
  showSearch = [](FormSearch& search) { search.exec(); };
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 10);
  layout->addWidget(platform::ui::TitleBand(LblTitle, LblText, QString::fromUtf8(kTitles[3]),
                                            QStringLiteral("Busque ciudades, c\u00f3digos postales o domicilios completos"),
                                            this));
  auto* row = new QHBoxLayout;
  row->setContentsMargins(12, 8, 12, 4);
  TxtAddress = new QLineEdit(this);
  TxtAddress->setMaxLength(100);
  BtnSearch = new QToolButton(this);
  BtnSearch->setIcon(platform::ui::SearchIcon());
  BtnSearch->setIconSize(QSize(20, 20));
  BtnSearch->setToolTip(QStringLiteral(" Buscar "));
  BtnSearch->setCursor(Qt::PointingHandCursor);
  row->addWidget(TxtAddress, 1);
  row->addWidget(BtnSearch);
  layout->addLayout(row);
  ImgGoogle = new QLabel(QStringLiteral("Google"), this);
  ImgGoogle->setFont(Arial(8.25));
  ImgGoogle->setAlignment(Qt::AlignRight);
  ImgGoogle->setContentsMargins(12, 0, 12, 0);
  QPalette grey = ImgGoogle->palette();
  grey.setColor(QPalette::WindowText, QColor(110, 110, 110));
  ImgGoogle->setPalette(grey);
  layout->addWidget(ImgGoogle);

  // The result and the four buttons, under a blank cover while there is nothing to act on.
  results_ = new QWidget(this);
  cover_ = new QStackedLayout(results_);
  ImgBlock = new QWidget(results_);
  auto* content = new QWidget(results_);
  auto* v = new QVBoxLayout(content);
  v->setContentsMargins(12, 4, 12, 0);
  Label[4] = new QLabel(QStringLiteral("Mejor resultado encontrado:"), content);
  LblResult = new QLabel(content);
  LblResult->setWordWrap(true);
  LblResult->setMinimumHeight(Px(700));
  LblResult->setStyleSheet(
      QStringLiteral("background: white; color: rgb(128, 0, 0); border: 1px solid rgb(160, 160, 160); padding: 4px;"));
  Label[0] = new QLabel(QStringLiteral("Establecer resultado como:"), content);
  BtnFROM = new QPushButton(QStringLiteral("&Origen de la Ruta"), content);
  BtnSTOP = new QPushButton(QStringLiteral("&Parada en la Ruta"), content);
  BtnTO = new QPushButton(QStringLiteral("&Destino de la Ruta"), content);
  BtnAdd = new QPushButton(QStringLiteral("&Agregar a mis Puntos"), content);
  auto* line = new QFrame(content);
  line->setFrameShape(QFrame::HLine);
  line->setFrameShadow(QFrame::Sunken);
  v->addWidget(Label[4]);
  v->addWidget(LblResult);
  v->addSpacing(6);
  v->addWidget(Label[0]);
  for (QPushButton* b : {BtnFROM, BtnSTOP, BtnTO}) v->addWidget(b);
  v->addWidget(line);
  v->addWidget(BtnAdd);
  // With autoDefault off, none of these buttons becomes the dialog's default button, and Enter is
  // left to TxtAddress's returnPressed connection below.
  for (QPushButton* b : {BtnFROM, BtnSTOP, BtnTO, BtnAdd}) b->setAutoDefault(false);
  // ImgBlock must be added first and content second, because ShowCover picks the result page by
  // index as widget(1).
  cover_->addWidget(ImgBlock);
  cover_->addWidget(content);
  layout->addWidget(results_);

  connect(BtnSearch, &QToolButton::clicked, this, &FormAddress::BtnSearch_Click);
  connect(TxtAddress, &QLineEdit::returnPressed, this, &FormAddress::BtnSearch_Click);
  connect(BtnFROM, &QPushButton::clicked, this, &FormAddress::BtnFROM_Click);
  connect(BtnSTOP, &QPushButton::clicked, this, &FormAddress::BtnSTOP_Click);
  connect(BtnTO, &QPushButton::clicked, this, &FormAddress::BtnTO_Click);
  connect(BtnAdd, &QPushButton::clicked, this, &FormAddress::BtnAdd_Click);

  // The window starts covered, with search enabled and in mode 4; a caller can switch the mode
  // afterwards through ReceiveInstruction.
  ShowCover(true);
  BtnSearch->setEnabled(true);
  // The Google label shows only when ShowGeocoderLogo is exactly 1.
  ImgGoogle->setVisible(app_.core.ShowGeocoderLogo == 1);
  ReceiveInstruction(4);
}

void FormAddress::ReceiveInstruction(int16_t mode) {
  // Any mode outside 1..4 falls back to 4, so kTitles[mode_ - 1] stays in range; for example, 0 or
  // 7 both give the map-search title.
  mode_ = mode >= 1 && mode <= 4 ? mode : 4;
  LblTitle->setText(QString::fromUtf8(kTitles[mode_ - 1]));
  // Only mode 4 shows the result panel and its heading, since modes 1 to 3 act on a result without
  // the buttons.
  results_->setVisible(mode_ == 4);
  Label[4]->setVisible(mode_ == 4);
  // Clearing the limits left by an earlier call lets FixAndCentre set new ones.
  setMinimumSize(0, 0);
  setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
  // The height follows what the mode shows.
  platform::ui::FixAndCentre(this, QSize(Px(5655), 0));
}

bool FormAddress::CoverShown() const { return cover_->currentWidget() == ImgBlock; }

// When shown is false this picks stack page 1, the result content added second in the constructor.
void FormAddress::ShowCover(bool shown) { cover_->setCurrentWidget(shown ? ImgBlock : cover_->widget(1)); }

// With cover false the result page stays as it is. Both paths re-enable the search button and put
// the focus back in the text box.
void FormAddress::EndSearch(bool cover) {
  if (cover) ShowCover(true);
  BtnSearch->setEnabled(true);
  repaint();
  TxtAddress->setFocus();
}

void FormAddress::BtnSearch_Click() {
  ShowCover(true);
  BtnSearch->setEnabled(false);
  // repaint draws the cover and the disabled button right away, before the search call holds up
  // the event loop.
  repaint();
  // Resetting found_ before the search keeps a result from an earlier search from being acted on
  // after this one ends without a result.
  found_ = {};
  AddressSearch::Result r;
  // The text reaches the search as UTF-8, through toStdString.
  Step("AddressSearch", [&] { r = AddressSearch::Search(app_, TxtAddress->text().toStdString()); });
  switch (r.outcome) {
    case AddressSearch::Outcome::Empty:
    case AddressSearch::Outcome::Rejected:
      EndSearch(true);
      return;
    case AddressSearch::Outcome::NetworkFailure:
      // The cover and the search button are restored before the local search window opens, so this
      // window is ready for another try when that one returns.
      EndSearch(true);
      // Without the online search the place is still found among the data folder's towns and
      // postal codes.
      SearchLocally();
      return;
    case AddressSearch::Outcome::OnlyCountry:
    case AddressSearch::Outcome::Found:
      break;
  }
  // Only OnlyCountry and Found reach this point; both keep the result and show its address text.
  found_ = r.found;
  LblResult->setText(Text(found_.FoundAddress));
  // A country-only match is shown but not acted on. The cover stays, the user gets
  // kNotFoundMessage, and only the button is re-enabled.
  if (r.outcome == AddressSearch::Outcome::OnlyCountry) {
    app_.boxes->Message(QString::fromUtf8(AddressSearch::kNotFoundMessage));
    BtnSearch->setEnabled(true);
    return;
  }
  // Modes 1 to 3 centre and repaint the map, then pass the mode number, cast to RoutePoint, to
  // SetRoutePoint, which closes the window.
  if (mode_ != 4) {
    Step("CenterMapAt", [&] {
      MapView::CenterMapAt(app_.map->view, static_cast<float>(found_.FoundLon), static_cast<float>(found_.FoundLat),
                           Places::kFoundScale, app_.map->map);
    });
    Step("PaintMap", [&] { host_.PaintMap(); });
    SetRoutePoint(static_cast<RoutePoint>(mode_));
    return;
  }
  // Mode 4 uncovers the result and its buttons, then marks the place on the map.
  ShowCover(false);
  EndSearch(false);
  ShowFoundAddress();
}

void FormAddress::ShowFoundAddress() {
  // A zero latitude or longitude counts as no result, so nothing is drawn; SetRoutePoint and
  // BtnAdd_Click use the same check.
  if (found_.FoundLat == 0 || found_.FoundLon == 0) return;
  const auto lon = static_cast<float>(found_.FoundLon);
  const auto lat = static_cast<float>(found_.FoundLat);
  Step("InfoBalloon", [&] { host_.ShowInfoBalloon(lon, lat, found_.FoundAddress, ""); });
  Step("CenterMapAt", [&] { MapView::CenterMapAt(app_.map->view, lon, lat, Places::kFoundScale, app_.map->map); });
  Step("PaintMap", [&] { host_.PaintMap(); });
  TxtAddress->setFocus();
}

// The order is: hide the balloon, set the point, optionally switch tab, repaint the info panel,
// then accept(). The map gets the focus only after the window has closed.
void FormAddress::SetRoutePoint(RoutePoint which) {
  if (found_.FoundLat == 0 || found_.FoundLon == 0) return;
  Step("HideInfoBalloon", [&] { host_.HideInfoBalloon(); });
  Step("SetRoutePoint", [&] {
    host_.SetRoutePoint(which, static_cast<float>(found_.FoundLon), static_cast<float>(found_.FoundLat),
                        found_.FoundAddress);
  });
  // The tab switch happens only when the SwitchTabs preference is 1.
  if (app_.core.prefs[CoreSettings::SwitchTabs] == 1) Step("ShowTab", [&] { host_.ShowTab(0); });
  Step("PaintInfo", [&] { host_.PaintInfo(); });
  accept();
  Step("FocusMap", [&] { host_.FocusMap(); });
}

void FormAddress::SearchLocally() {
  bool picked = false;
  Step("LocalSearch", [&] {
    FormSearch search(app_, host_, this);
    // An empty ServerBaseUrl gives kNoServerMessage, and any other value gives kNetworkMessage;
    // the local-search note follows either one.
    const char* why = app_.core.product.ServerBaseUrl.isEmpty() ? AddressSearch::kNoServerMessage
                                                                : AddressSearch::kNetworkMessage;
    search.ShowNote(QString::fromUtf8(why) + QLatin1Char(' ') + QString::fromUtf8(AddressSearch::kLocalSearchNote));
    // Mode 4 starts a general search of the text, while modes 1 to 3 ask the window to pick that
    // route point.
    if (mode_ == 4) search.SearchFor(TxtAddress->text());
    else search.PickRoutePoint(static_cast<RoutePoint>(mode_), TxtAddress->text());
    showSearch(search);
    // The map search goes on in that window, which stays open after each action.
    picked = search.Picked() || mode_ == 4;
  });
  // picked stays false when the step did not run, and then this window stays open with the focus
  // in the text box. In mode 4 it closes whenever the step ran.
  if (!picked) {
    TxtAddress->setFocus();
    return;
  }
  accept();
  Step("FocusMap", [&] { host_.FocusMap(); });
}

// The three route buttons act on found_ as the last search left it.
void FormAddress::BtnFROM_Click() { SetRoutePoint(RoutePoint::Origin); }
void FormAddress::BtnSTOP_Click() { SetRoutePoint(RoutePoint::Stop); }
void FormAddress::BtnTO_Click() { SetRoutePoint(RoutePoint::Destination); }

void FormAddress::BtnAdd_Click() {
  if (found_.FoundLat == 0 || found_.FoundLon == 0) return;
  // hide() takes this window away before the editor opens on the parent, and accept() ends it once
  // the editor returns.
  hide();
  const auto lon = static_cast<float>(found_.FoundLon);
  const auto lat = static_cast<float>(found_.FoundLat);
  // The point is marked in map coordinates, converted from lon and lat through the current view.
  Step("MarkPoint", [&] { host_.MarkPoint(MapView::LonToMapX(app_.map->view, lon), MapView::LatToMapY(app_.map->view, lat)); });
  Step("PlaceEditor", [&] {
    FormLocation editor(app_, host_, parentWidget());
    // The editor gets mode 1 (a new point), the number after the current count, the default
    // colour, shown flag 1 and the found address as its description.
    editor.PopulateInfo(lon, lat, app_.places.locations.Count() + 1, 1, QString::fromLatin1(MyLocations::kDefaultColor),
                        1, Text(found_.FoundAddress));
    showEditor(editor);
  });
  accept();
  Step("FocusMap", [&] { host_.FocusMap(); });
}

void FormAddress::reject() {
  QDialog::reject();
  Step("FocusMap", [&] { host_.FocusMap(); });
}
