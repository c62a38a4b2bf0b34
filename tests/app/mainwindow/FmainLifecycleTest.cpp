// The main window's closing, its layout at different sizes, and its services.
#include <gtest/gtest.h>

#include <tuple>

#include <QMenu>

#include "app/core/CoreSettings.h"
#include "app/mainwindow/MapPicture.h"
#include "tests/app/mainwindow/MainWindowFixture.h"

using mainwindowtest::MainWindow;
using platform::ui::Answer;
using FmainWidgets::Px;

namespace {

// The exact question the close path puts in the save box; NewDocument asks with a different
// ending.
const QString kExitQuestion = QStringLiteral("\u00bfDesea guardar su informaci\u00f3n antes de salir?");

}  // namespace

TEST(FmainClosing, AsksToSaveOnlyWithChangesAndConfirmationsOn) {
  struct Case {
    int16_t confirm;
    uint8_t placesDirty, routeDirty;
    bool asked;
  } cases[] = {{0, 1, 1, false}, {1, 0, 0, false}, {1, 1, 0, true}, {1, 0, 1, true}};
  for (const Case& c : cases) {
    MainWindow m;
    Fmain& w = m.Open();
    m.t->core.prefs[CoreSettings::Confirm] = c.confirm;
    m.t->places.locations.PlacesDirty = c.placesDirty;
    m.t->route.RouteDirty = c.routeDirty;
    // A queued No lets the asked cases close without saving. The cases that are not asked never
    // use it.
    m.boxes->threeWay = {Answer::No};
    EXPECT_TRUE(w.close());
    EXPECT_EQ(m.boxes->questions.size(), c.asked ? 1u : 0u);
    if (c.asked) {
      EXPECT_EQ(m.boxes->questions[0].title, QStringLiteral("Guardar informaci\u00f3n"));
      EXPECT_EQ(m.boxes->questions[0].text, kExitQuestion);
    }
  }
}

TEST(FmainClosing, CancelKeepsTheWindowAsItWas) {
  MainWindow m;
  Fmain& w = m.Open();
  m.t->core.prefs[CoreSettings::Confirm] = 1;
  m.t->core.prefs[CoreSettings::ShowPlaces] = 1;
  m.t->route.RouteDirty = 1;
  // Unchecked so that a close that went ahead would write 0 to ShowPlaces. Keeping 1 shows the
  // cancel came before that step.
  w.Check[8]->setChecked(false);
  m.boxes->threeWay = {Answer::Cancel};
  EXPECT_FALSE(w.close());
  EXPECT_TRUE(w.isVisible());
  // Cancel also leaves the tabs enabled and shows no closing progress panel.
  EXPECT_TRUE(w.Tabs->isEnabled());
  EXPECT_FALSE(w.ProgressPanel->isVisible());
  EXPECT_EQ(m.t->core.prefs[CoreSettings::ShowPlaces], 1);  // nothing taken for saving
}

// A save that fails or is cancelled must not lose the document: the window stays open.
TEST(FmainClosing, YesClosesOnlyOnceTheDocumentWasSaved) {
  struct Case {
    const char* file;  // the name given in the save dialog; nullptr: cancelled
    bool closes;
  } cases[] = {{nullptr, false}, {"missing/folder/ruta.trv", false}, {"ruta.trv", true}};
  for (const Case& c : cases) {
    MainWindow m;
    Fmain& w = m.Open();
    m.t->core.prefs[CoreSettings::Confirm] = 1;
    m.t->route.RouteDirty = 1;
    // With a name queued, the save dialog returns it.
    if (c.file) m.dialogs->names = {m.t.path(c.file)};
    m.boxes->threeWay = {Answer::Yes};
    // A path inside a missing folder makes the save fail, which keeps the window open just as
    // cancelling does.
    EXPECT_EQ(w.close(), c.closes) << (c.file ? c.file : "cancel");
    EXPECT_EQ(m.dialogs->shown.size(), 1u);
    EXPECT_EQ(w.isVisible(), !c.closes);
    EXPECT_EQ(std::filesystem::exists(m.t.path("ruta.trv").toStdString()), c.closes);
    if (!c.closes) {
      // A failed or cancelled save leaves the route marked dirty.
      EXPECT_EQ(m.t->route.RouteDirty, 1);
    }
  }
}

TEST(FmainClosing, TakesThePlacesChecksForTheSettingsAndShowsItIsClosing) {
  MainWindow m;
  Fmain& w = m.Open();
  w.Check[8]->setChecked(false);
  w.Check[9]->setChecked(true);
  w.Check[10]->setChecked(true);
  // Four vehicle entries are stored as a count of 3.
  m.t->vehicles.resize(4);
  EXPECT_TRUE(w.Unload());
  // Check 8 goes to ShowPlaces, check 9 to ShowPlaceNames and check 10 to LockPlaces.
  EXPECT_EQ(m.t->core.prefs[CoreSettings::ShowPlaces], 0);
  EXPECT_EQ(m.t->core.prefs[CoreSettings::ShowPlaceNames], 1);
  EXPECT_EQ(m.t->core.prefs[CoreSettings::LockPlaces], 1);
  EXPECT_EQ(m.t->core.counters.Vehicles, 3);
  EXPECT_TRUE(w.ProgressPanel->isVisible());
  EXPECT_EQ(w.ProgressCaption->text(), QStringLiteral("Cerrando. Por favor espere..."));
  EXPECT_FALSE(w.Tabs->isEnabled());
  w.UnlockMainWindow();  // closing never unlocks
  EXPECT_FALSE(w.Tabs->isEnabled());
}

TEST(FmainClosing, DeletesOnlyTheTemporaryFilesWhateverTheirCase) {
  MainWindow m;
  const std::filesystem::path data = m.t.dataFolder().toStdString();
  // The names mix upper- and lower-case extensions. A name that merely starts like a temporary
  // one, or has another extension, must survive.
  for (const char* name : {"31501.mid", "31501.MIF", "31502.BMP", "31506.bmp", "31810.stp", "31503.bmp.keep"})
    tramanta::test::WriteFileBytes(data / name, "x");
  DeleteTemporaryFiles(m.t.dataFolder());
  std::vector<std::string> left;
  for (const auto& e : std::filesystem::directory_iterator(data)) left.push_back(e.path().filename().string());
  // directory_iterator order is unspecified, so the names are sorted before comparing.
  std::sort(left.begin(), left.end());
  EXPECT_EQ(left, (std::vector<std::string>{"31503.bmp.keep", "31810.stp"}));
  DeleteTemporaryFiles(m.t.path("missing"));  // no folder: nothing happens
}

TEST(FmainLayout, TheMapTakesTheRoomRightOfTheTabsAndKeepsItsDrawingWhenResized) {
  MainWindow m;
  int paints = 0;
  // countPaint runs on each map paint, letting the test count repaints.
  m.t->map->options.countPaint = [&] { ++paints; };
  Fmain& w = m.Open(1280, 800);
  const int tabsRight = w.Tabs->geometry().right();
  EXPECT_EQ(w.Tabs->width(), Px(8025));
  EXPECT_GT(w.Map->x(), tabsRight);
  EXPECT_GT(w.Map->width(), 1280 - Px(8500) - 40);
  EXPECT_EQ(m.t->map->Map2->Image().size(), w.Map->size());
  EXPECT_EQ(w.ToolStrip->width(), w.Map->width());

  // Something drawn on the map stays where it was after the window grows; the new area is blank
  // until the next paint, and the resize itself paints nothing.
  w.Map->Picture().BoxFilled(0, 0, 300, 300, platform::gdi::RGB(200, 0, 0));
  paints = 0;
  const QSize before = w.Map->size();
  w.resize(1900, 1100);
  QTest::qWait(20);
  EXPECT_GT(w.Map->width(), before.width());
  EXPECT_GT(w.Map->height(), before.height());
  EXPECT_EQ(m.t->map->Map2->Image().size(), w.Map->size());
  // The Map3 image is kept 10% wider than the map.
  EXPECT_EQ(m.t->map->Map3->Image().width(), static_cast<int>(w.Map->width() * 1.1));
  EXPECT_EQ(w.ToolStrip->width(), w.Map->width());
  EXPECT_EQ(w.Map->Picture().Point(150, 150), platform::gdi::RGB(200, 0, 0));
  // Near the new bottom-right corner the picture is white, the blank new area.
  EXPECT_EQ(w.Map->Picture().PixelAt(w.Map->width() - 2, w.Map->height() - 2), platform::gdi::RGB(255, 255, 255));
  EXPECT_EQ(paints, 0);
  // Legends stay in the lower-right corner.
  w.Check[4]->setChecked(true);
  // Check 4 shows the legend, and its bottom-right pixel is the map's last pixel.
  EXPECT_EQ(w.LegendNom->geometry().bottomRight(), QPoint(w.Map->width() - 1, w.Map->height() - 1));
}

TEST(FmainLayout, TheResultsCoverFollowsTheWindowHeightWithAFloor) {
  MainWindow m;
  Fmain& w = m.Open(1400, 600);
  w.Tabs->setCurrentIndex(1);
  QTest::qWait(20);
  const QWidget* page = w.Tabs->widget(1);
  // At 600 pixels high the page may be shorter than the floor, so the cover takes the larger of
  // the page height and Px(8600).
  EXPECT_EQ(w.ImgHideTrip->height(), std::max(page->height(), Px(8600)));
  w.resize(1400, 1100);
  QTest::qWait(20);
  // Once the page is taller than the floor, the cover exactly fills it.
  EXPECT_GT(page->height(), Px(8600));
  EXPECT_EQ(w.ImgHideTrip->geometry(), page->rect());
}

TEST(FmainLayout, TheCreditJoinsOnlyTheTextsThatAreSet) {
  const std::tuple<const char*, const char*, const char*> cases[] = {
      {"Tramanta", "www.example.invalid", "Tramanta - www.example.invalid"},
      {"Tramanta", "", "Tramanta"},
      {"", "www.example.invalid", "www.example.invalid"},
  };
  // The two texts are joined with " - " only when both are set; an empty one drops the separator
  // too.
  for (const auto& [credit, site, shown] : cases) {
    MainWindow m;
    m.t->core.product.CreditLine = QString::fromUtf8(credit);
    m.t->core.product.WebSiteText = QString::fromUtf8(site);
    Fmain& w = m.Open();
    EXPECT_EQ(w.Label[6]->text(), QString::fromUtf8(shown)) << credit << "|" << site;
  }
}

TEST(FmainLayout, TheCreditIsHiddenWhereItWouldMeetTheToolbar) {
  MainWindow m;
  m.t->core.product.CreditLine = QStringLiteral("Tramanta");
  m.t->core.product.WebSiteText = QStringLiteral("www.example.invalid");
  Fmain& w = m.Open(1000, 800);
  EXPECT_EQ(w.Label[6]->text(), QStringLiteral("Tramanta - www.example.invalid"));
  // At 1000 pixels wide the credit would meet the toolbar, so it is hidden although its text is
  // set.
  EXPECT_FALSE(w.Label[6]->isVisible());
  w.resize(2000, 900);
  QTest::qWait(20);
  EXPECT_TRUE(w.Label[6]->isVisible());
  // When shown, its right edge stops Px(300) short of the toolbar's width.
  EXPECT_EQ(w.Label[6]->geometry().right() + 1, w.ToolStrip->width() - Px(300));
}

TEST(FmainLayout, OnSmallScreensTheToolbarAndEveryTutorialPanelAreWhole) {
  // The window maximized on an 800 x 600, a 1280 x 800 and a 1366 x 768 screen (with and
  // without a task bar).
  const QSize sizes[] = {{796, 596}, {1276, 796}, {1362, 764}, {1362, 724}};
  for (const QSize& size : sizes) {
    MainWindow m;
    Fmain& w = m.Open(size.width(), size.height());
    const std::string at = std::to_string(w.width()) + "x" + std::to_string(w.height());
    // The last button and the check box with its whole caption lie inside the map.
    EXPECT_LE(w.Tool.at(7)->geometry().right(), w.Map->width() - 1) << at;
    EXPECT_GE(w.Check.at(4)->width(), w.Check.at(4)->sizeHint().width()) << at;
    EXPECT_LE(w.Check.at(4)->geometry().right(), w.Map->width() - 1) << at;
    const QRect window = w.centralWidget()->rect();
    for (int step : {0, 1, 2, 3, 5, 7, 8, 9}) {
      m.t->core.WizardStep = static_cast<int16_t>(step);
      w.ShowWizard();
      ASSERT_TRUE(w.ImgWizard->isVisible());
      EXPECT_TRUE(window.contains(w.ImgWizard->geometry())) << at << " step " << step;
      QLabel* text = w.Label.at(61);
      // heightForWidth at the label's width is the height its wrapped text needs, which must fit
      // within the label.
      EXPECT_LE(text->heightForWidth(text->width()), text->height()) << at << " step " << step;
    }
    // A panel shown before the window shrinks is moved in with it.
    w.resize(w.minimumSize());
    QTest::qWait(20);
    EXPECT_TRUE(w.centralWidget()->rect().contains(w.ImgWizard->geometry())) << at;
  }
}

TEST(FmainServices, TheProgressPanelStaysInsideASmallMapAndKeepsItsCaption) {
  MainWindow m;
  Fmain& w = m.Open(900, 500);
  // The window keeps its map as wide as the toolbar; below that floor the map is narrower than
  // the panel.
  w.Map->setMinimumWidth(200);
  QTest::qWait(20);
  w.resize(900, 500);
  QTest::qWait(20);
  ASSERT_LT(w.Map->width(), w.ProgressPanel->width());
  w.ShowProgress(0, 10, 4, QStringLiteral("Calculando ruta..."));
  EXPECT_TRUE(w.ProgressPanel->isVisible());
  EXPECT_EQ(w.ProMsg->maximum(), 10);
  EXPECT_EQ(w.ProMsg->value(), 4);
  // When the map is narrower than the panel, the panel is pinned Px(45) from the map's left edge.
  // Vertically it is centred, but never closer than Px(500) to the top.
  const QPoint inMap = w.ProgressPanel->pos() - w.Map->pos();
  EXPECT_EQ(inMap.x(), Px(45));  // the map is narrower than the panel
  EXPECT_EQ(inMap.y(), std::max(Px(500), w.Map->height() / 2 - w.ProgressPanel->height() / 2));
  // An empty caption updates the range and value but keeps the previous caption.
  w.ShowProgress(0, 100, 50, {});
  EXPECT_EQ(w.ProgressCaption->text(), QStringLiteral("Calculando ruta..."));
  w.resize(1600, 1000);
  QTest::qWait(20);
  const QPoint centred = w.ProgressPanel->geometry().center() - w.Map->geometry().center();
  // Within a large map the panel is centred to within one pixel.
  EXPECT_LE(std::abs(centred.x()), 1);
  EXPECT_LE(std::abs(centred.y()), 1);
  // Network load progress reuses the panel, with its own caption and the given value.
  w.KVnet_OnNWLoadProgress(37);
  EXPECT_EQ(w.ProgressCaption->text(), QStringLiteral("Cargando red de transporte..."));
  EXPECT_EQ(w.ProMsg->value(), 37);
}

// The lock counts: a window that locks and unlocks while a report holds the lock (the profile
// window's load, say) does not enable the main window in the middle of the report.
TEST(FmainServices, LockCountsSoAnUnlockGivesBackOnlyItsOwnLock) {
  MainWindow m;
  Fmain& w = m.Open();
  w.LockMainWindow();
  w.LockMainWindow();
  EXPECT_FALSE(w.Tabs->isEnabled());
  EXPECT_FALSE(w.Map->isEnabled());
  // Every top menu's action is disabled along with the tabs and the map.
  for (QMenu* menu : {w.MenuFile, w.MenuView, w.MenuTools, w.MenuHelp1, w.MenuRuta})
    EXPECT_FALSE(menu->menuAction()->isEnabled());
  // Two locks need two unlocks: after one, the window is still disabled.
  w.UnlockMainWindow();
  EXPECT_FALSE(w.Tabs->isEnabled());
  EXPECT_FALSE(w.MenuFile->menuAction()->isEnabled());
  w.UnlockMainWindow();
  EXPECT_TRUE(w.Tabs->isEnabled());
  for (QMenu* menu : {w.MenuFile, w.MenuView, w.MenuTools, w.MenuHelp1, w.MenuRuta})
    EXPECT_TRUE(menu->menuAction()->isEnabled());
  w.UnlockMainWindow();  // an unlock without a lock: harmless, and the next lock still locks
  EXPECT_TRUE(w.Map->isEnabled());
  w.LockMainWindow();
  EXPECT_FALSE(w.Map->isEnabled());
  w.UnlockMainWindow();
  EXPECT_TRUE(w.Map->isEnabled());
}

TEST(FmainServices, NewDocumentAsksOnceSavesAndKeepsTheDocumentThenClearsIt) {
  MainWindow m;
  Fmain& w = m.Open();
  m.t->core.prefs[CoreSettings::Confirm] = 1;
  m.t->route.RouteDirty = 1;
  m.t->route.trip.OriginLon = -100;
  m.dialogs->names = {m.t.path("doc.trv")};
  m.boxes->threeWay = {Answer::Yes};
  // Argument 1 asks first. With Yes it saves to doc.trv and keeps the document, whose file name
  // now ends the window title.
  w.NewDocument(1);
  EXPECT_TRUE(std::filesystem::exists(m.t.path("doc.trv").toStdString()));
  EXPECT_EQ(m.boxes->questions.size(), 1u);
  EXPECT_EQ(m.boxes->questions[0].text, QStringLiteral("\u00bfDesea guardar su informaci\u00f3n antes de continuar?"));
  EXPECT_EQ(m.t->route.trip.OriginLon, -100);  // still open
  EXPECT_TRUE(w.windowTitle().endsWith(QStringLiteral("doc.trv")));
  // After that save the second call finds no unsaved change, so it asks nothing and clears the
  // trip.
  w.NewDocument(1);
  EXPECT_EQ(m.boxes->questions.size(), 1u);
  EXPECT_EQ(m.t->route.trip.OriginLon, 0);
  EXPECT_FALSE(w.windowTitle().endsWith(QStringLiteral("doc.trv")));
}

TEST(FmainServices, NewDocumentWithoutAskingNeverAsksNorMovesTheView) {
  MainWindow m;
  Fmain& w = m.Open();
  m.t->core.prefs[CoreSettings::Confirm] = 1;
  m.t->route.RouteDirty = 1;
  m.t->places.locations.PlacesDirty = 1;
  w.Check[4]->setChecked(true);
  int paints = 0;
  m.t->map->options.countPaint = [&] { ++paints; };
  // An arbitrary view is set so the check can show the scale is left untouched.
  const MapView::ViewTransform before{1234, 56, 78};
  m.t->map->view = before;
  // Argument 0 skips the question even with confirmations on and both dirty flags set, and it
  // clears both flags.
  w.NewDocument(0);
  EXPECT_TRUE(m.boxes->questions.empty());
  EXPECT_EQ(m.t->route.RouteDirty, 0);
  EXPECT_EQ(m.t->places.locations.PlacesDirty, 0);
  EXPECT_FALSE(w.Check[4]->isChecked());
  // Turning check 4 off also unchecks the MenuSCT action.
  EXPECT_FALSE(m.Menu("MenuSCT")->isChecked());
  EXPECT_EQ(m.t->map->view.Scale, before.Scale);
  EXPECT_EQ(paints, 1);  // only the NOM-012 view going off repaints
}
