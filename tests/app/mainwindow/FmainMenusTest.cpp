// The menu bar, the toolbar and the clickable labels of the main window.
#include <gtest/gtest.h>

#include <QMenu>
#include <QMenuBar>
#include <cmath>

#include "app/core/CoreSettings.h"
#include "app/core/ui/FormNotice.h"
#include "app/mainwindow/MapPicture.h"
#include "tests/app/mainwindow/MainWindowFixture.h"

using mainwindowtest::MainWindow;

// Checks each menu action, which the fixture finds by its object name, for its caption, shortcut
// and enabled state just after the window opens, then checks the order of the five menu-bar
// titles.
TEST(FmainMenus, EveryEntryWithItsCaptionKeyAndStateAtOpening) {
  MainWindow m;
  Fmain& w = m.Open();
  // One expected action. An empty QKeySequence stands for an entry with no shortcut, and it
  // compares equal to the shortcut of an action that has none.
  struct Entry {
    const char* name;
    const char* caption;
    QKeySequence key;
    bool enabled;
  };
  // Entries that need a route or a calculable trip start disabled.
  const Entry entries[] = {
      {"MenuNewFile", "&Nuevo", QKeySequence(Qt::CTRL | Qt::Key_N), true},
      {"MenuOpenFile", "&Abrir", QKeySequence(Qt::CTRL | Qt::Key_A), true},
      {"MenuMergeFile", "A&gregar", {}, true},
      {"MenuSaveFile", "&Guardar", QKeySequence(Qt::CTRL | Qt::Key_G), true},
      {"MenuSaveAs", "Guardar C&omo...", QKeySequence(Qt::CTRL | Qt::Key_C), true},
      {"MenuOpenVehicles", "&Importar Veh\u00edculos", {}, true},
      {"MenuSaveVehicles", "&Exportar Veh\u00edculos", {}, true},
      {"MenuGeocode", "&Importar Excel", {}, true},
      {"MenuExportExcel", "&Exportar Excel", {}, true},
      {"MenuExit", "&Salir", QKeySequence(Qt::CTRL | Qt::Key_S), true},
      {"MenuZoomIn", "&Acercar", QKeySequence(Qt::Key_F3), true},
      {"MenuZoomOut", "A&lejar", QKeySequence(Qt::Key_F4), true},
      {"MenuZoomTrip", "Vista &Ruta", QKeySequence(Qt::Key_F5), false},
      {"MenuZoomFull", "Vista &Total", QKeySequence(Qt::Key_F6), true},
      {"MenuSCT", "&Ver Red NOM-012", {}, true},
      {"MenuSatelite", "&Ver Imagen Satelital", QKeySequence(Qt::Key_F7), true},
      {"MenuPrint", "&Imprimir Mapa", {}, true},
      {"MenuExport", "&Exportar Mapa", {}, true},
      {"MenuBorrarRuta", "&Borrar Ruta", QKeySequence(Qt::Key_F11), true},
      {"MenuCalcularRuta", "&Calcular Ruta", QKeySequence(Qt::Key_F12), false},
      {"MenuExportRoute1", "&Exportar Ruta KML", {}, false},
      {"MenuExportRoute2", "&Exportar Ruta XML", {}, false},
      {"MenuBuscarDom", "&Buscar (1)", QKeySequence(Qt::CTRL | Qt::Key_B), true},
      {"MenuSearch", "&Buscar (2)", {}, true},
      {"MenuCoordinates", "&Localizar Coordenadas", {}, true},
      {"MenuPreferencesSCT", "&Tabla de Pesos y Dimensiones", {}, true},
      {"MenuCompanyInfo", "&Informaci\u00f3n de su Empresa", {}, true},
      {"MenuPreferences", "&Preferencias", QKeySequence(Qt::CTRL | Qt::Key_P), true},
      {"MenuUpdates", "&Actualizaciones", {}, true},
      {"MenuSupport", "&Soporte T\u00e9cnico", {}, true},
      {"MenuBug", "&Reportar Errores", {}, true},
      {"MenuManual", "&Manual", QKeySequence(Qt::Key_F2), true},
      {"MenuHelp2", "&Acerca de...", QKeySequence(Qt::Key_F1), true},
  };
  // The action's name goes into every failure message, so a mismatch points straight at its entry.
  for (const Entry& e : entries) {
    QAction* a = m.Menu(e.name);
    EXPECT_EQ(a->text(), QString::fromUtf8(e.caption)) << e.name;
    EXPECT_EQ(a->shortcut(), e.key) << e.name;
    EXPECT_EQ(a->isEnabled(), e.enabled) << e.name;
  }
  // The titles are read in order from the menu bar's own actions, so a reordered, missing or extra
  // menu fails the list comparison.
  QStringList titles;
  for (QAction* a : w.menuBar()->actions()) titles << a->text();
  EXPECT_EQ(titles, (QStringList{"&Archivo", "&Mapa", "&Ruta", "&Herramientas", "&Ayuda"}));
}

// Each case builds a fresh window, so messages and opened addresses never carry over from one case
// to the next. The base address is set before Open so the window is built with it.
TEST(FmainMenus, WebPagesOpenAsOneWebAddressArgument) {
  struct Case {
    const char* base;
    const char* entry;  // nullptr: the credit label
    const char* opened;  // nullptr: nothing opens and the user is told why
  } cases[] = {
      {"https://example.invalid/", "MenuManual", "https://example.invalid/PC/Help/Help.html"},
      {"https://example.invalid/", "MenuUpdates", "https://example.invalid/PC/Help/Updates.html"},
      {"http://example.invalid/site/", "MenuSupport", "http://example.invalid/site/PC/Help/TechSupport.html"},
      {"https://example.invalid/", "MenuBug", "https://example.invalid/PC/Help/ReportBug.html"},
      {"https://example.invalid/", nullptr, "https://example.invalid/"},
      // Anything but a web address is never handed to the launcher.
      {"file:///etc/", "MenuManual", nullptr},
      {"-x https://example.invalid/", "MenuManual", nullptr},
      {"", "MenuManual", nullptr},
      {"", "MenuUpdates", nullptr},
      {"", "MenuSupport", nullptr},
      {"", "MenuBug", nullptr},
  };
  for (const Case& c : cases) {
    MainWindow m;
    m.t->core.product.WebSiteUrl = QString::fromUtf8(c.base);
    Fmain& w = m.Open();
    // With no entry the credit label, Label[6], is clicked instead, and it is expected to open the
    // base address itself.
    if (c.entry) m.Menu(c.entry)->trigger();
    else QTest::mouseClick(w.Label[6], Qt::LeftButton);
    // On success exactly that one address must open and no message box may appear.
    if (c.opened) {
      EXPECT_EQ(m.t.opened(), std::vector<std::string>{c.opened}) << c.base;
      EXPECT_TRUE(m.boxes->messages.empty()) << c.base;
      continue;
    }
    EXPECT_TRUE(m.t.opened(0).empty()) << c.base;
    ASSERT_EQ(m.boxes->messages.size(), 1u) << c.base;
    EXPECT_EQ(m.boxes->messages[0].text,
              *c.base ? QStringLiteral("La direcci\u00f3n de la p\u00e1gina no es v\u00e1lida: ") + QString::fromUtf8(c.base)
                      : QStringLiteral("La direcci\u00f3n de la p\u00e1gina no est\u00e1 configurada."))
        << c.base;
  }
}

// F1 is sent to the main window itself, not to the map, and must open the about box as a modal
// dialog.
TEST(FmainMenus, F1OpensTheAboutBox) {
  MainWindow m;
  m.t->core.VersionText = QStringLiteral("0.1.31");
  Fmain& w = m.Open();
  bool opened = false;
  QString version;
  // The callback is registered before the key press and runs while the dialog is open. It reads
  // the version label, saves a picture and sets opened, so a dialog that never appears leaves
  // opened false.
  m.WhenModal<FormHelp>(
      [&](FormHelp& help) {
        version = help.LblVersion->text();
        m.SaveShot(help, "about-box.png");
      },
      &opened);
  QTest::keyClick(&w, Qt::Key_F1);
  EXPECT_TRUE(opened);
  EXPECT_EQ(version, QStringLiteral("Versi\u00f3n 0.1.31"));
}

// Tool 5 zooms in by a factor of 1.1 six times and the zoom-out entry undoes one step. The scale
// ratio is therefore 1.1^6 ≈ 1.7716, then 1.1^5 ≈ 1.6105.
TEST(FmainMenus, TheToolbarZoomsSixStepsAndTheMenuOne) {
  MainWindow m;
  Fmain& w = m.Open();
  const double start = m.t->map->view.Scale;
  QTest::mouseClick(w.Tool.at(5), Qt::LeftButton);
  EXPECT_NEAR(m.t->map->view.Scale / start, std::pow(1.1, 6), 1e-6);
  m.Menu("MenuZoomOut")->trigger();
  EXPECT_NEAR(m.t->map->view.Scale / start, std::pow(1.1, 5), 1e-6);
  // Toolbar indices paired with their expected tooltips. The surrounding spaces are part of the
  // text.
  const std::pair<int, const char*> tips[] = {{4, " Nuevo "},       {11, " Abrir "},   {10, " Guardar "},
                                              {2, " Buscar Lugares "}, {1, " Vista Total "}, {5, " Acercar "},
                                              {6, " Alejar "},      {7, " Imagen Satelital "}};
  for (const auto& [index, tip] : tips) EXPECT_EQ(w.Tool.at(index)->toolTip(), QString::fromLatin1(tip));
  EXPECT_FALSE(w.Tool.at(3)->isEnabled());
  EXPECT_FALSE(w.Tool.at(0)->isEnabled());
  // After the toolbar click the map still holds focus, so its key handling keeps working.
  EXPECT_TRUE(w.Map->hasFocus());
}

TEST(FmainMenus, TheNomViewEntryAndTheBoxGoTogether) {
  MainWindow m;
  Fmain& w = m.Open();
  int paints = 0;
  // countPaint is called on each map paint, and the two toggles below must add up to exactly two
  // paints.
  m.t->map->options.countPaint = [&] { ++paints; };
  EXPECT_FALSE(w.LegendNom->isVisible());
  EXPECT_FALSE(w.LegendRoads->isVisible());
  m.Menu("MenuSCT")->trigger();
  EXPECT_TRUE(w.Check[4]->isChecked());
  EXPECT_TRUE(w.LegendNom->isVisible());
  EXPECT_FALSE(w.LegendRoads->isVisible());
  EXPECT_EQ(m.t->map->options.nomView, 1);
  // The second trigger turns the view off again: the box and the entry are unchecked and the road
  // legend comes back.
  m.Menu("MenuSCT")->trigger();
  EXPECT_FALSE(w.Check[4]->isChecked());
  EXPECT_FALSE(m.Menu("MenuSCT")->isChecked());
  EXPECT_TRUE(w.LegendRoads->isVisible());
  EXPECT_EQ(paints, 2);
  // The box clicked by the user checks the menu entry too; the network is not touched.
  m.t->route.NetworkReady = QStringLiteral("1");
  w.Check[4]->click();
  EXPECT_TRUE(m.Menu("MenuSCT")->isChecked());
  EXPECT_EQ(m.t->route.NetworkReady, QStringLiteral("1"));
}

// With confirmation on and an unsaved route, Exit asks a three-way question. Cancel keeps the
// window open, and No closes it without saving.
TEST(FmainMenus, ExitClosesThroughTheClosingSequence) {
  MainWindow m;
  Fmain& w = m.Open();
  m.t->core.prefs[CoreSettings::Confirm] = 1;
  m.t->route.RouteDirty = 1;
  // threeWay is the answer the fake message box gives to the next three-way question.
  m.boxes->threeWay = {platform::ui::Answer::Cancel};
  m.Menu("MenuExit")->trigger();
  EXPECT_TRUE(w.isVisible());
  m.boxes->threeWay = {platform::ui::Answer::No};
  m.Menu("MenuExit")->trigger();
  EXPECT_FALSE(w.isVisible());
}

// The export entry asks for a save file name through the fake dialogs, which answer with a path in
// the test folder. It must write the file there and report success in a single message.
TEST(FmainMenus, TheMapPictureIsExportedAsABitmap) {
  MainWindow m;
  Fmain& w = m.Open();
  const QString file = m.t.path("map.bmp");
  m.dialogs->names = {file};
  m.Menu("MenuExport")->trigger();
  ASSERT_EQ(m.dialogs->shown.size(), 1u);
  EXPECT_TRUE(m.dialogs->shown[0].save);
  EXPECT_EQ(m.dialogs->shown[0].spec.title, QStringLiteral("Exportar mapa como imagen."));
  EXPECT_EQ(m.dialogs->shown[0].spec.filter, QStringLiteral("Bit map (*.bmp)|*.bmp"));
  EXPECT_TRUE(std::filesystem::exists(file.toStdString()));
  ASSERT_EQ(m.boxes->messages.size(), 1u);
  EXPECT_EQ(m.boxes->messages[0].text, QStringLiteral("El archivo ha sido exportado con \u00e9xito."));
  (void)w;
}
