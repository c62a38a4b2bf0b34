// The main window itself: its regions, its load, the layout that follows its size, its closing,
// and the services the long operations use (progress panel, lock, new document).
#include "app/mainwindow/Fmain.h"

#include <tuple>

#include <QApplication>
#include <QCloseEvent>
#include <QDate>
#include <QDir>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QMenu>
#include <QScreen>
#include <QVBoxLayout>
#include <algorithm>

#include "app/context/App.h"
#include "app/core/CoreSettings.h"
#include "app/core/DateText.h"
#include "app/mainwindow/FmainPictures.h"
#include "app/mainwindow/MapPicture.h"
#include "app/map/interaction/MapHitCascades.h"
#include "app/map/MapPaint.h"
#include "app/map/MapTiles.h"
#include "app/places/RouteFiles.h"
#include "app/places/ui/PlacesDocument.h"
#include "app/route/RouteCalculation.h"
#include "app/route/RouteReset.h"
#include "app/route/RoutePoints.h"
#include "platform/ui/MessageBox.h"

using FmainWidgets::Arial;
using FmainWidgets::Px;
using platform::ui::ClickableLabel;

namespace {

// The design size of the window, shown when it is restored from maximized.
constexpr int kDesignWidth = 23685, kDesignHeight = 14415;
// The fixed width of the tab column, converted with Px like the design size.
constexpr int kTabsWidth = 8025;

}  // namespace

// Deletes only the listed working files in the data folder and leaves every other file in place.
// Names are compared in lower case, so "31501.MID" is removed too. An empty folder name returns at
// once, since QDir on an empty path means the current directory.
void DeleteTemporaryFiles(const QString& dataFolder) {
  static const char* const kNames[] = {"31501.mid", "31501.mif", "31502.bmp", "31503.bmp",
                                       "31504.stp", "31505.bmp", "31506.bmp"};
  QDir dir(dataFolder);
  if (dataFolder.isEmpty() || !dir.exists()) return;
  for (const QString& entry : dir.entryList(QDir::Files | QDir::Hidden)) {
    const QString lower = entry.toLower();
    for (const char* name : kNames)
      if (lower == QLatin1String(name)) dir.remove(entry);
  }
}

// The order of calls matters: the menus and the map interaction are built after the window's
// widgets, and Load runs last because it reads and fills widgets such as Label[54] and Check[8].
Fmain::Fmain(App& app, QWidget* parent) : QMainWindow(parent), app_(app) {
  setWindowTitle(QStringLiteral("Tramanta"));
  BuildWindow();
  CreateMenus();
  BuildMapInteraction();
  // The design size is clamped to the available screen area and centred there, so restoring from
  // maximized never gives a window larger than the screen.
  resize(Px(kDesignWidth), Px(kDesignHeight));
  if (QScreen* s = QGuiApplication::primaryScreen()) {
    const QSize avail = s->availableGeometry().size();
    resize(std::min(width(), avail.width()), std::min(height(), avail.height()));
    move(s->availableGeometry().center() - rect().center());
  }
  // The design size applies when the window is restored; it opens maximized.
  setWindowState(windowState() | Qt::WindowMaximized);
  Load();
}

// The hooks are cleared in the body, before the base destructor deletes the child widgets, so no
// callback can reach a widget that is already destroyed.
Fmain::~Fmain() { ReleaseHooks(); }

StepRunner::StepLog& Fmain::skipped() { return app_.skipped; }

// Built anew on each call from references to the context's parts and to this window; it stays
// valid only as long as they do.
RouteContext Fmain::Route() { return RouteContext{app_, *app_.map, app_.vehicles, app_.route, *this}; }

MyLocations::DocumentContext Fmain::Document() { return Places::DocumentOf(app_, *this); }

void Fmain::BuildWindow() {
  auto* central = new QWidget(this);
  auto* h = new QHBoxLayout(central);
  h->setContentsMargins(Px(75), Px(60), Px(75), Px(75));
  h->setSpacing(Px(120));
  Tabs = new QTabWidget(central);
  Tabs->setFixedWidth(Px(kTabsWidth));
  Tabs->setFont(Arial(9));
  Tabs->addTab(BuildRouteTab(), QStringLiteral("Ruta"));
  Tabs->addTab(BuildResultsTab(), QStringLiteral("Resultados"));
  Tabs->addTab(BuildPlacesTab(), QStringLiteral("Mis Puntos"));
  // Each tab page reports mouse movement to this window's event filter, even when no button is
  // held.
  for (int i = 0; i < Tabs->count(); ++i) {
    Tabs->widget(i)->setMouseTracking(true);
    Tabs->widget(i)->installEventFilter(this);
  }
  // While StartupInProgress is 1, changing tabs leaves the focus where it is.
  connect(Tabs, &QTabWidget::currentChanged, this, [this] {
    if (app_.core.StartupInProgress != 1) Step("FocusMap", [&] { FocusMap(); });
  });
  Map = new MapPicture(*app_.map, central);
  h->addWidget(Tabs);
  h->addWidget(Map, 1);
  setCentralWidget(central);
  BuildMapChildren();
  // The map is never narrower than its toolbar's buttons and check box, so none is cut.
  Map->setMinimumWidth(std::max(Map->minimumWidth(), ToolStrip->layout()->minimumSize().width()));
  // The resize hook is set last, so a resize while the window is being built never runs
  // Form_Resize on children that do not exist yet.
  BuildWizard();
  Map->resized = [this] { Form_Resize(); };
}

void Fmain::BuildMapChildren() {
  BuildToolbar();
  // Both legends start hidden; whenever they are shown, Form_Resize keeps them in the map's
  // bottom-right corner.
  LegendRoads = new QLabel(Map);
  LegendRoads->setPixmap(FmainPictures::RoadLegend());
  LegendRoads->adjustSize();
  LegendRoads->hide();
  LegendNom = new QLabel(Map);
  LegendNom->setPixmap(FmainPictures::NomLegend());
  LegendNom->adjustSize();
  LegendNom->hide();

  // The balloon's close mark; the balloon is drawn by the map.
  Label[21] = new ClickableLabel(QStringLiteral(" X "), Map);
  // Boxed, in nearly the balloon's yellow, and hidden until DrawInfoBalloon moves it to the
  // balloon's top-right corner and shows it.
  Label[21]->setFrameShape(QFrame::Box);
  FmainWidgets::SetBackColour(Label[21], QColor(250, 235, 142));
  Label[21]->adjustSize();
  Label[21]->hide();
  connect(Label[21], &ClickableLabel::clicked, this, [this] { Label_Click(21); });

  // The progress panel floats over the map but belongs to the window, so it stays readable
  // while the map is locked.
  ProgressPanel = new QFrame(centralWidget());
  ProgressPanel->setFrameShape(QFrame::Box);
  ProgressPanel->setFixedSize(Px(5235), Px(825));
  FmainWidgets::SetBackColour(ProgressPanel, QColor(240, 240, 240));
  // A caption to start with; ShowProgress replaces it only when it is given a non-empty caption.
  ProgressCaption = new QLabel(QStringLiteral("Process..."), ProgressPanel);
  ProgressCaption->setFont(Arial(9));
  ProgressCaption->setAlignment(Qt::AlignCenter);
  ProgressCaption->setGeometry(Px(45), Px(90), Px(5100), Px(345));
  ProMsg = new QProgressBar(ProgressPanel);
  ProMsg->setTextVisible(false);
  ProMsg->setGeometry(Px(120), Px(390), Px(4965), Px(285));
  ProgressPanel->hide();
}

// Each part runs as a named Step, except the two route clears, which are called directly.
void Fmain::Load() {
  CoreState& c = app_.core;
  Step("Caption", [&] {
    if (!c.product.AppTitle.isEmpty()) setWindowTitle(c.product.AppTitle);
  });
  Step("ShowRouteTab", [&] { Tabs->setCurrentIndex(0); });
  DraggedPlaceIndex = -5;
  DraggedRoutePointIndex = -5;
  // Shows today's date in DateText's short form.
  Step("Today", [&] { Label[54]->setText(DateText::ShortDate(QDate::currentDate())); });
  Step("CreditLabel", [&] {
    // The dash only joins two texts; either may be unset.
    QStringList parts{c.product.CreditLine.trimmed(), c.product.WebSiteText.trimmed()};
    // removeAll(QString()) also drops empty parts, because null and empty strings compare equal. A
    // credit "X" with a blank web text gives just "X", with no dash.
    parts.removeAll(QString());
    Label[6]->setText(parts.join(QStringLiteral(" - ")));
    Label[6]->adjustSize();
  });
  Step("PlacesChecks", [&] {
    // The three place boxes follow their preferences; Unload writes them back when the window
    // closes.
    Check[8]->setChecked(c.prefs[CoreSettings::ShowPlaces] == 1);
    Check[9]->setChecked(c.prefs[CoreSettings::ShowPlaceNames] == 1);
    Check[10]->setChecked(c.prefs[CoreSettings::LockPlaces] == 1);
  });
  Step("MapHooks", [&] {
    // The map calls back into this window to draw its overlays and the route line; ReleaseHooks
    // clears both callbacks.
    app_.map->options.paintInfo = [this] { PaintInfo(); };
    app_.map->options.drawRouteLine = [this](int level, platform::gdi::PictureBox& target) {
      RouteDrawing::DrawRouteLine(level, target, app_.route.result, app_.map->view);
    };
  });
  Step("CreateEngineControls", [&] { CreateEngineControls(); });
  Step("FillVehiclesGrid", [&] {
    MyVehicles::FillVehiclesGrid(app_.vehicleGrid, app_.vehicles, app_.core.VehicleClassTable);
  });
  // The trip and the results are cleared before the stops grid is filled, so the grid starts
  // empty.
  RouteContext r = Route();
  RouteReset::ClearRouteResults(r);
  RouteReset::ClearTrip(r);
  Step("FillStopsGrid", [&] { FillStopsGrid(); });
  Step("SetupGridLocation", [&] { SetupGridLocation(); });
}

void Fmain::CreateEngineControls() {
  RoutePlanning& route = app_.route;
  // Each control is created only when it is missing, so a second Load reuses controls that already
  // exist.
  if (!route.KVnet) Step("CreateKVnet", [&] {
      route.KVnet = NetControl::Create();
      // The stored properties the program relies on: longitude and latitude, MIF output,
      // kilometres, plain files, mode 1.
      route.KVnet.SetCoord(10);
      route.KVnet.SetGISformat(0);
      route.KVnet.SetUnits(0);
      route.KVnet.SetEncryptionKey(0);
      route.KVnet.SetMode(1);
    });
  if (!route.KVcalc) Step("CreateKVcalc", [&] { route.KVcalc = CalcControl::Create(); });
  // Load progress is connected whenever a network control exists, whether it was made just now or
  // earlier.
  if (route.KVnet) Step("ConnectLoadProgress", [&] {
      route.KVnet.OnNWLoadProgress([this](uint8_t p) { KVnet_OnNWLoadProgress(p); });
    });
}

void Fmain::ReleaseHooks() {
  // The context outlives the window: nothing of it may call back into a window that is gone.
  app_.map->options.paintInfo = nullptr;
  app_.map->options.drawRouteLine = nullptr;
  app_.vehicleGrid.filled = nullptr;
  app_.vehicleGrid.selectionChanged = nullptr;
  app_.places.locations.grid.filled = nullptr;
  // An empty handler disconnects the load progress from this window.
  if (app_.route.KVnet) StepRunner::RunStep(app_.skipped, "DisconnectLoadProgress", [&] {
      app_.route.KVnet.OnNWLoadProgress({});
    });
}

void Fmain::Form_Resize() {
  const int mapW = Map->width(), mapH = Map->height();
  // The toolbar spans the map's width at its own height; activate() lays out its buttons now,
  // before positions are read further down.
  Step("ToolStripWidth", [&] {
    ToolStrip->setGeometry(0, 0, mapW, ToolStrip->height());
    ToolStrip->layout()->activate();
    // TopCover is the toolbar height in the map's units: a 30-pixel toolbar at a TwipsPerPixelY of
    // 15 gives 450.
    app_.map->map.TopCover = double(ToolStrip->height()) * app_.map->TwipsPerPixelY;
  });
  Step("HideTripCover", [&] { PlaceHideTripCover(); });
  // Each legend is moved to the map's bottom-right corner, whether or not it is visible.
  for (QLabel* legend : {LegendRoads, LegendNom})
    Step("LegendPlace", [&] { legend->move(mapW - legend->width(), mapH - legend->height()); });
  Step("CreditLabel", [&] {
    QLabel* credit = Label[6];
    // The credit sits Px(300) left of the toolbar's right end and is centred vertically. Example:
    // a 1000-pixel toolbar, a 200-pixel credit and a Px(300) of 20 give left = 780.
    const int left = ToolStrip->width() - credit->width() - Px(300);
    credit->move(left, (ToolStrip->height() - credit->height()) / 2);
    // The credit is hidden once it would reach within Px(200) of Line1. With Line1 at x = 700 and
    // a Px(200) of 13, 713 < 780 keeps it visible.
    credit->setVisible(Line1->x() + Px(200) < left);
  });
  // The wizard and the progress panel are re-placed only while they are shown.
  if (ImgWizard->isVisible()) Step("WizardPlace", [&] { PlaceWizard(); });
  // The bar's own range and value are passed back with an empty caption, so only the position
  // changes.
  if (ProgressPanel->isVisible()) Step("ProgressPlace", [&] { ShowProgress(ProMsg->minimum(), ProMsg->maximum(), ProMsg->value(), {}); });
}

void Fmain::PlaceHideTripCover() {
  // The cover spans the results tab; a tab that is not shown gets its size when it is.
  const QWidget* page = ImgHideTrip->parentWidget();
  // The cover is at least Px(8600) tall even when the page is shorter, so it covers the whole
  // results area.
  ImgHideTrip->setGeometry(0, 0, page->width(), std::max(page->height(), Px(8600)));
}

void Fmain::closeEvent(QCloseEvent* e) {
  // When Unload returns false the close is refused and the window stays open.
  if (Unload()) e->accept();
  else e->ignore();
}

bool Fmain::Unload() {
  CoreState& c = app_.core;
  // Non-zero when either the places or the route has unsaved changes.
  const uint8_t changed = static_cast<uint8_t>(app_.places.locations.PlacesDirty + app_.route.RouteDirty);
  // Without the Confirm preference, or with nothing changed, the window closes without asking.
  // Answering No closes without saving.
  if (c.prefs[CoreSettings::Confirm] == 1 && changed != 0) {
    const platform::ui::Answer a = app_.boxes->AskYesNoCancel(
        QStringLiteral("\u00bfDesea guardar su informaci\u00f3n antes de salir?"), MyLocations::kSaveQuestionTitle);
    if (a == platform::ui::Answer::Cancel) return false;
    // Closing goes on only once the document is safely written: a failed or cancelled save
    // keeps the window open, so nothing is lost.
    if (a == platform::ui::Answer::Yes) {
      MyLocations::DocumentContext d = Document();
      bool saved = false;
      Step("SaveRouteFile", [&] { saved = MyLocations::SaveRouteFile(d, 0); });
      if (!saved) return false;
    }
  }
  // From here on UnlockMainWindow returns at once, so the window stays locked while it closes.
  closing_ = true;
  // One less than the number of vehicles; an empty list stores -1.
  c.counters.Vehicles = static_cast<int32_t>(app_.vehicles.size()) - 1;
  // The place boxes go back into prefs alongside the other preferences.
  c.prefs[CoreSettings::ShowPlaces] = Check[8]->isChecked() ? 1 : 0;
  c.prefs[CoreSettings::ShowPlaceNames] = Check[9]->isChecked() ? 1 : 0;
  c.prefs[CoreSettings::LockPlaces] = Check[10]->isChecked() ? 1 : 0;
  // The bar is set to a fixed half and does not measure anything; it only shows that closing is
  // under way.
  Step("ShowProgress", [&] { ShowProgress(0, 100, 50, QStringLiteral("Cerrando. Por favor espere...")); });
  Step("LockMainWindow", [&] { LockMainWindow(); });
  Step("UnloadWindows", [&] { UnloadResultWindows(); });
  return true;
}

// ---- services

void Fmain::ShowProgress(int32_t min, int32_t max, int32_t value, const QString& caption) {
  Step("ProgressRange", [&] {
    ProMsg->setMaximum(max);
    ProMsg->setMinimum(min);
    ProMsg->setValue(value);
  });
  Step("ProgressPlace", [&] {
    const QRect map = Map->geometry();
    // Centred on the map. Example: an 800 × 600 map and a 350 × 55 panel give left 225 and top
    // 273.
    int left = map.width() / 2 - ProgressPanel->width() / 2;
    int top = map.height() / 2 - ProgressPanel->height() / 2;
    // On a small map the panel stays at least Px(500) below the map's top and Px(45) right of its
    // left edge.
    top = std::max(top, Px(500));
    left = std::max(left, Px(45));
    // The map's geometry is in the central widget's coordinates, which is the panel's parent, so
    // adding its corner puts the panel over the map.
    ProgressPanel->move(map.left() + left, map.top() + top);
  });
  // An empty caption keeps the current text, which is how Form_Resize re-places the panel without
  // changing it.
  if (!caption.isEmpty()) ProgressCaption->setText(caption);
  Step("ShowPanel", [&] {
    ProgressPanel->show();
    ProgressPanel->raise();
    // Painted now: the caller may keep the thread busy afterwards.
    ProgressPanel->repaint();
  });
}

void Fmain::HideProgress() { ProgressPanel->hide(); }

// The lock counts: a window that unlocks after its own lock (the profile window opened while a
// report is built, say) leaves the main window locked for the caller that locked it first. An
// unlock without a lock changes nothing.
void Fmain::LockMainWindow() {
  ++lockDepth_;
  Step("DisableWindow", [&] {
    Tabs->setEnabled(false);
    Map->setEnabled(false);
  });
  for (QMenu* m : {MenuFile, MenuView, MenuTools, MenuHelp1, MenuRuta})
    Step("DisableMenu", [&] { m->menuAction()->setEnabled(false); });
}

void Fmain::UnlockMainWindow() {
  if (closing_) return;
  // Example: two locks and then one unlock leave a depth of 1, and everything stays disabled; the
  // second unlock enables it again. The depth never drops below 0.
  lockDepth_ = std::max(lockDepth_ - 1, 0);
  if (lockDepth_ > 0) return;
  Step("EnableWindow", [&] {
    Tabs->setEnabled(true);
    Map->setEnabled(true);
  });
  for (QMenu* m : {MenuFile, MenuView, MenuTools, MenuHelp1, MenuRuta})
    Step("EnableMenu", [&] { m->menuAction()->setEnabled(true); });
}

void Fmain::DoEvents() { platform::ui::DoEvents(); }

void Fmain::Beep() { QApplication::beep(); }

void Fmain::KVnet_OnNWLoadProgress(uint8_t progress) {
  // Events are processed first, so the window repaints and responds while the network loads.
  Step("DoEvents", [&] { DoEvents(); });
  // The engine's progress value is shown on a 0 to 100 bar.
  ShowProgress(0, 100, progress, QStringLiteral("Cargando red de transporte..."));
}

void Fmain::NewDocument(int16_t ask) {
  CoreState& c = app_.core;
  MyLocations::DocumentContext d = Document();
  const uint8_t changed = static_cast<uint8_t>(app_.places.locations.PlacesDirty + app_.route.RouteDirty);
  // Only an ask of 1 can raise the question. Any other value clears the document at once and skips
  // the zoom and repaint below.
  if (ask == 1 && c.prefs[CoreSettings::Confirm] == 1 && changed != 0) {
    const MyLocations::SaveAnswer a = AskSaveChanges();
    if (a == MyLocations::SaveAnswer::Cancel) return;
    // Yes saves and keeps the document open; the save clears the change flags, so the next
    // new document clears it without asking.
    if (a == MyLocations::SaveAnswer::Yes) {
      Step("SaveRouteFile", [&] { MyLocations::SaveRouteFile(d, 0); });
      return;
    }
  }
  // Reached on No, when no question is asked, or when nothing has changed.
  NewDocument(d);
  if (ask == 1) {
    Step("ZoomToCountry", [&] { MapView::ZoomToCountry(app_.map->view, app_.map->map); });
    Step("PaintMap", [&] { PaintMap(); });
  }
}

void Fmain::NewDocument(MyLocations::DocumentContext& d) {
  // With SwitchTabs at 1 the route tab is shown first, so the cleared route is in view.
  if (app_.core.prefs[CoreSettings::SwitchTabs] == 1) Step("ShowRouteTab", [&] { Tabs->setCurrentIndex(0); });
  Step("Refresh", [&] { repaint(); });
  Step("HideBalloon", [&] { HideInfoBalloon(); });
  // The balloon is hidden before the document is cleared. Afterwards the box at Check[4] and the
  // "MenuSCT" item are unchecked.
  MyLocations::ClearDocument(d);
  Step("NomViewOff", [&] { Check[4]->setChecked(false); });
  Step("MenuSCTOff", [&] { MenuItem.at(QStringLiteral("MenuSCT"))->setChecked(false); });
}

MyLocations::SaveAnswer Fmain::AskSaveChanges() {
  // Any answer other than Yes or No, such as dismissing the question, counts as Cancel.
  switch (app_.boxes->AskYesNoCancel(MyLocations::kSaveQuestion, MyLocations::kSaveQuestionTitle)) {
    case platform::ui::Answer::Yes:
      return MyLocations::SaveAnswer::Yes;
    case platform::ui::Answer::No:
      return MyLocations::SaveAnswer::No;
    default:
      return MyLocations::SaveAnswer::Cancel;
  }
}

void Fmain::SetCaption(const QString& caption) {
  // An empty caption restores the default title.
  setWindowTitle(caption.isEmpty() ? QStringLiteral("Tramanta") : caption);
}

platform::gdi::PictureBox* Fmain::PreviewMap() { return &Map->Picture(); }

void Fmain::ShowPreview() { Map->Refresh(); }

void Fmain::OpenFile() {
  MyLocations::DocumentContext d = Document();
  Step("OpenRouteFile", [&] { MyLocations::OpenRouteFile(d, {}); });
  // The main window is unlocked in its own step after the open step, whatever the open did.
  Step("UnlockMainWindow", [&] { UnlockMainWindow(); });
}

void Fmain::SaveFile(int16_t saveAs) {
  MyLocations::DocumentContext d = Document();
  Step("SaveRouteFile", [&] { MyLocations::SaveRouteFile(d, saveAs); });
}

// ---- the map

void Fmain::PaintMap() {
  // routeHeld is true only when RouteCalculated is -1. The flag is set even when there is no Map2,
  // in which case nothing is painted.
  app_.map->options.routeHeld = app_.route.result.RouteCalculated == -1;
  if (app_.map->Map2) MapPaint::PaintMap(*app_.map);
}

void Fmain::RepaintMap() {
  PaintMap();
  Map->Refresh();
}

void Fmain::PaintInfo() {
  // Overlays go onto the back buffer in a fixed order, so later ones cover earlier ones: places,
  // result markers, trip markers, and the balloon on top.
  Step("ShowBackBuffer", [&] { Map->ShowBackBuffer(); });
  platform::gdi::PictureBox& picture = Map->Picture();
  const MapView::ViewTransform& view = app_.map->view;
  if (Check.at(8)->isChecked())
    Step("DrawLocations", [&] {
      // Place names are drawn only while the names box (Check 9) is checked.
      MyLocations::DrawLocations(app_.places.locations, view, app_.map->map, picture, Check.at(9)->isChecked() ? 1 : 0);
    });
  // Result markers appear only for a calculated route (RouteCalculated = -1).
  if (app_.route.result.RouteCalculated == -1)
    Step("DrawResultMarkers", [&] { RouteDrawing::DrawResultMarkers(picture, app_.route.result, view, markers_); });
  Step("DrawTripMarkers", [&] { RouteDrawing::DrawTripMarkers(picture, app_.route.trip, view, markers_); });
  // -1 means shown, as set by ShowInfoBalloon.
  if (InfoBalloon.Shown == -1) Step("DrawInfoBalloon", [&] { DrawInfoBalloon(); });
  Step("ShowMap", [&] {
    Map->Refresh();
    FocusMap();
  });
}

void Fmain::FocusMap() { Map->setFocus(); }

void Fmain::SelectTab(int tab) { Tabs->setCurrentIndex(tab); }

void Fmain::ShowInfoBalloon(float lon, float lat, const std::string& title, const std::string& text) {
  // Only stores the balloon; it is drawn by the next PaintInfo.
  InfoBalloon = {-1, lon, lat, title, text};
}

void Fmain::HideInfoBalloon() {
  // The close mark is hidden at once; from the next PaintInfo onwards the balloon is no longer
  // drawn.
  InfoBalloon.Shown = 0;
  Label[21]->hide();
}

void Fmain::MarkPoint(int32_t x, int32_t y) {
  platform::gdi::PictureBox& picture = Map->Picture();
  MapView::SetPen(platform::gdi::FillSolid, platform::gdi::RGB(255, 0, 0), platform::gdi::DrawSolid,
                  platform::gdi::RGB(255, 0, 0), 1, picture);
  // A filled red circle of radius 30 in the picture's units, shown at once.
  picture.Circle(x, y, 30, platform::gdi::RGB(255, 0, 0));
  Map->Refresh();
}

DescribedPoint Fmain::DescribePoint(int32_t x, int32_t y) {
  // Places are considered only while the places box (Check 8) is checked.
  MapHitCascades::World world{*app_.map, app_.route.trip, app_.places.locations, Check.at(8)->isChecked(), {}};
  return MapHitCascades::DescribePoint(world, x, y);
}

void Fmain::DrawInfoBalloon() {
  using platform::gdi::RGB;
  platform::gdi::PictureBox& picture = Map->Picture();
  picture.ForeColor = RGB(0, 0, 0);
  picture.FontName = "Arial";
  picture.FontSize = 8;
  picture.FontBold = false;
  const double X = MapView::LonToMapX(app_.map->view, InfoBalloon.Lon);
  const double Y = MapView::LatToMapY(app_.map->view, InfoBalloon.Lat);
  // The width follows the longer of the title and the text; when they have the same length, the
  // title is measured.
  const std::string& longer = InfoBalloon.Title.size() >= InfoBalloon.Text.size() ? InfoBalloon.Title : InfoBalloon.Text;
  const double W = picture.TextWidth(longer) + 400;
  struct Shape {
    std::vector<std::pair<double, double>> corners;
    int32_t fill, line;
    int width;
  };
  // The shapes are drawn in order. First come a grey box and a grey pointer, set lower and to the
  // right as a shadow. Then come a thick black pointer and the yellow box. Last, the pointer is
  // drawn again in yellow. It paints over the box's bottom edge where the two overlap, so the box
  // and the pointer read as one shape.
  const Shape shapes[] = {
      {{{-150, -250}, {-150, -900}, {W + 50, -900}, {W + 50, -250}}, RGB(150, 150, 150), RGB(150, 150, 150), 1},
      {{{50, 0}, {50, -400}, {300, -400}}, RGB(150, 150, 150), RGB(150, 150, 150), 1},
      {{{0, 0}, {0, -500}, {200, -500}}, RGB(0, 0, 0), RGB(0, 0, 0), 3},
      {{{-200, -300}, {-200, -1000}, {W, -1000}, {W, -300}}, RGB(250, 235, 140), RGB(0, 0, 0), 1},
      {{{0, 0}, {0, -500}, {200, -500}}, RGB(250, 235, 140), RGB(250, 235, 140), 1},
  };
  // The offsets are in map units, like X and Y; dividing by the pixel factors gives the pixel
  // corners that Polygon takes.
  const double tx = app_.map->TwipsPerPixelX, ty = app_.map->TwipsPerPixelY;
  for (const Shape& sh : shapes) {
    MapView::SetPen(platform::gdi::FillSolid, sh.fill, platform::gdi::DrawSolid, sh.line, sh.width, picture);
    std::vector<platform::gdi::POINTAPI> pts;
    for (const auto& [dx, dy] : sh.corners) pts.push_back({MapView::CLng((X + dx) / tx), MapView::CLng((Y + dy) / ty)});
    platform::gdi::Polygon(picture.hDC(), pts.data(), static_cast<int32_t>(pts.size()));
  }
  picture.ForeColor = RGB(0, 0, 0);
  picture.CurrentX = X;
  // The title and the text print inside the box, 890 and 620 units above the point.
  picture.CurrentY = Y - 890;
  picture.Print(InfoBalloon.Title);
  picture.CurrentX = X;
  picture.CurrentY = Y - 620;
  picture.Print(InfoBalloon.Text);
  // The close mark sits at the box's top-right corner. Example: X = 3000, W = 2000 and a factor of
  // 15 give x = 4790 / 15, about 319.
  Label[21]->move(static_cast<int>((X + W - 210) / tx), static_cast<int>((Y - 1000) / ty));
  Label[21]->show();
  Label[21]->raise();
}

void Fmain::SetRoutePointAt(Places::RoutePoint which, int32_t x, int32_t y, const std::string& namePrefix) {
  RouteContext r = Route();
  TripRequest& t = app_.route.trip;
  const bool origin = which == Places::RoutePoint::Origin;
  // end() returns references to the chosen end's longitude, latitude and name; before keeps a copy
  // of them to compare with after the change.
  auto end = [&t, origin] {
    return origin ? std::tie(t.OriginLon, t.OriginLat, t.OriginName)
                  : std::tie(t.DestinationLon, t.DestinationLat, t.DestinationName);
  };
  const size_t stops = t.StopNames.size();
  const std::tuple<float, float, std::string> before = end();
  if (origin) RoutePoints::SetOrigin(r, x, y, kPlacePoint);
  else if (which == Places::RoutePoint::Destination) RoutePoints::SetDestination(r, x, y, kPlacePoint);
  else RoutePoints::SetStop(r, x, y, kPlacePoint);
  // A postal code goes in front of the name of the point just set ("CP: 01000, ...").
  if (namePrefix.empty()) return;
  if (which == Places::RoutePoint::Stop) {
    // A stop gets the prefix only when the call added one. With 2 stops before and 3 after, the
    // third stop's name gets it.
    if (t.StopNames.size() <= stops) return;
    t.StopNames.back() = namePrefix + t.StopNames.back();
    Step("FillStopsGrid", [&] { FillStopsGrid(); });
    return;
  }
  // The binding holds the references, so the assignment below rewrites the trip's own name.
  auto [lon, lat, name] = end();
  // No prefix is added when the end is unset (longitude 0) or did not change.
  if (lon == 0 || end() == before) return;
  name = namePrefix + name;
  // Shown with two leading spaces, the same way SetRoutePoint shows an end name.
  ShowEndName(origin ? TripEnd::Origin : TripEnd::Destination, QStringLiteral("  ") + QString::fromStdString(name), true);
}

void Fmain::SetRoutePoint(Places::RoutePoint which, float lon, float lat, const std::string& name) {
  // A point with longitude or latitude 0 is ignored.
  if (lon == 0 || lat == 0) return;
  RouteContext r = Route();
  const DescribedPoint p{name, lon, lat};
  TripRequest& t = app_.route.trip;
  if (which == Places::RoutePoint::Stop) {
    // When the trip refuses the point, nothing is redrawn and the tab stays as it is.
    if (!Trip::SetStop(t, p, kPlacePoint)) return;
    Step("FillStopsGrid", [&] { FillStopsGrid(); });
  } else {
    const TripEnd end = which == Places::RoutePoint::Origin ? TripEnd::Origin : TripEnd::Destination;
    if (!Trip::SetEnd(t, end, p, kPlacePoint)) return;
    Step("EndName", [&] { ShowEndName(end, QStringLiteral("  ") + QString::fromStdString(name), true); });
  }
  // After a change: the overlays are redrawn, the route buttons are updated, and the route tab is
  // shown when SwitchTabs is 1.
  Step("PaintInfo", [&] { PaintInfo(); });
  RouteCalculation::UpdateRouteButtons(r);
  if (app_.core.prefs[CoreSettings::SwitchTabs] == 1) Step("ShowRouteTab", [&] { SelectTab(0); });
}
