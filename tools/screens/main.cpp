// tramanta-screens <folder> [--size WIDTHxHEIGHT]
//
// Starts the program on the bundled data folder beside it, in a private home (settings, user
// data and the engine's class record are thrown away afterwards), under the offscreen platform
// with a screen of the given size (1280x800 unless told) or under another platform that
// QT_QPA_PLATFORM names (an Xvfb display, say). It plays a dispatcher's short scenario (a new
// truck, origin Guadalajara, a stop in Aguascalientes, destination Monterrey, the route
// calculated and its results shown) and saves a PNG of every window it opens into the folder.
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QMessageBox>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <unistd.h>

#include "app/context/App.h"
#include "app/core/ui/FormSetup.h"
#include "app/mainwindow/Fmain.h"
#include "app/mainwindow/FormSpeeds.h"
#include "app/places/MyLocations.h"
#include "app/route/ui/FormStops.h"
#include "app/startup/Language.h"
#include "app/startup/Startup.h"
#include "app/vehicles/ui/FormVehicle.h"
#include "app/vehicles/ui/FormVehicle2.h"
#include "app/views/ui/FormContour.h"
#include "app/views/ui/FormDirections.h"
#include "app/views/ui/FormRPD.h"
#include "app/views/ui/FormSCT.h"
#include "platform/automation/Registry.h"
#include "platform/ui/QtFileDialogs.h"
#include "platform/ui/QtMessageBoxes.h"

namespace fs = std::filesystem;

namespace {

QString out;
int saved = 0;

void Wait(int ms) {
  QEventLoop loop;
  QTimer::singleShot(ms, &loop, &QEventLoop::quit);
  loop.exec();
}

void Shot(QWidget* w, const char* name) {
  Wait(80);  // laid out and painted
  const QString file = QDir(out).filePath(QString::fromLatin1(name) + QStringLiteral(".png"));
  if (w->grab().save(file)) {
    std::printf("%s\n", qPrintable(file));
    ++saved;
  } else {
    std::fprintf(stderr, "could not write %s\n", qPrintable(file));
  }
}

// Runs `open`, which shows a modal window; once it is up, takes its picture, lets `inside` work
// on it, and closes it when `inside` did not. The watch ends when `open` returns.
void Modal(const char* name, const std::function<void()>& open, const std::function<void(QWidget*)>& inside = {}) {
  auto over = std::make_shared<bool>(false);
  auto poll = std::make_shared<std::function<void()>>();
  *poll = [=] {
    if (*over) return;
    QWidget* m = QApplication::activeModalWidget();
    if (!m) {
      QTimer::singleShot(20, [=] { (*poll)(); });
      return;
    }
    Shot(m, name);
    if (inside) inside(m);
    if (m->isVisible()) m->close();
  };
  QTimer::singleShot(20, [=] { (*poll)(); });
  open();
  *over = true;
}

// Answers a message box that an action may show with `button`, keeping its picture.
void Answering(const char* name, QMessageBox::StandardButton button, const std::function<void()>& action) {
  Modal(
      name, action,
      [button](QWidget* m) {
        if (auto* box = qobject_cast<QMessageBox*>(m))
          if (QAbstractButton* b = box->button(button)) b->click();
      });
}

void SetEnv(const char* name, const fs::path& value) {
  fs::create_directories(value);
  ::setenv(name, value.c_str(), 1);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s <folder> [--size WIDTHxHEIGHT]\n", argv[0]);
    return 2;
  }
  int width = 1280, height = 800;
  for (int i = 2; i + 1 < argc; ++i)
    if (std::string(argv[i]) == "--size") std::sscanf(argv[i + 1], "%dx%d", &width, &height);

  // Nothing of the run reaches the user's home.
  const fs::path home = fs::temp_directory_path() / ("tramanta-screens-" + std::to_string(::getpid()));
  SetEnv("HOME", home);
  SetEnv("XDG_CONFIG_HOME", home / "config");
  SetEnv("XDG_DATA_HOME", home / "data");
  SetEnv("XDG_CACHE_HOME", home / "cache");
  SetEnv("XDG_RUNTIME_DIR", home / "run");
  fs::permissions(home / "run", fs::perms::owner_all);
  // The plain offscreen platform (as the tests' environment sets it) would give its default
  // 800x600 screen, not the size asked for.
  const char* platform = std::getenv("QT_QPA_PLATFORM");
  if (!platform || !*platform || std::string(platform) == "offscreen") {
    const fs::path config = home / "offscreen.json";
    std::ofstream(config) << "{\"screens\": [{\"name\": \"Screen\", \"x\": 0, \"y\": 0, \"width\": " << width
                          << ", \"height\": " << height << ", \"logicalDpi\": 96, \"logicalBaseDpi\": 96, \"dpr\": 1}]}";
    ::setenv("QT_QPA_PLATFORM", ("offscreen:configfile=" + config.string()).c_str(), 1);
  }

  QApplication qapp(argc, argv);
  Startup::UseSpanish(qapp);
  out = QDir(QString::fromLocal8Bit(argv[1])).absolutePath();
  QDir().mkpath(out);
  platform::automation::RegisterServer((QCoreApplication::applicationDirPath() + QStringLiteral("/libkvnet.so")).toStdString());

  App app(platform::settings::SettingsStore(), platform::shell::Shell(), std::make_unique<platform::ui::QtMessageBoxes>());
  app.dialogs = std::make_unique<platform::ui::QtFileDialogs>();
  Startup::Session session(app);
  StartupSteps steps = DefaultStartupSteps();
  session.splash = new FormLoading(app);
  QObject::connect(session.splash, &platform::ui::SplashWindow::announced, [&](const QString& text) {
    if (text == QStringLiteral("Cargando carreteras...")) Shot(session.splash, "01-splash");
  });
  session.splash->show();
  Startup::InitApplication(session, steps);
  if (!session.mainWindow) {
    std::fprintf(stderr, "the main window did not open\n");
    return 1;
  }
  Fmain& w = *session.mainWindow;
  Shot(&w, "02-main-window-tutorial");
  while (w.ImgWizard->isVisible()) w.Label_Click(45);  // through the tutorial's first steps

  // A new truck: the editor proposes a C2; saved under a name of its own and selected.
  Modal("03-vehicle-editor-new", [&] { w.OpenVehicleEditor(-1); }, [](QWidget* m) {
    auto* f = qobject_cast<FormVehicle*>(m);
    f->TxtName->setText(QStringLiteral("Torton 01"));
    f->T[1]->setText(QStringLiteral("2.5"));
    f->T[0]->setText(QStringLiteral("4.1"));
    f->T[40]->setText(QStringLiteral("9.5"));
    f->T[3]->setText(QStringLiteral("3.2"));
    f->T[41]->setText(QStringLiteral("3.8"));  // an empty economy of 0 would be told about
    f->T[34]->setText(QStringLiteral("24.5"));
    f->BtnOK_Click();
  });
  for (int r = 0; r < w.GridVehicles->rowCount(); ++r)
    if (w.GridVehicles->item(r, 0)->text() == QStringLiteral(" Torton 01")) w.GridVehicles_Click(r, 0);

  w.SetRoutePoint(Places::RoutePoint::Origin, -103.3925f, 20.6767f, "Guadalajara, Jalisco");
  w.SetRoutePoint(Places::RoutePoint::Stop, -102.2916f, 21.8853f, "Aguascalientes, Aguascalientes");
  w.SetRoutePoint(Places::RoutePoint::Destination, -100.3161f, 25.6866f, "Monterrey, Nuevo Le\u00f3n");
  w.SelectTab(0);
  Shot(&w, "04-route-tab");
  w.Label_Click(45);  // the tutorial's "Calcular ruta" closed
  Modal("05-stop-editor", [&] { w.OpenStopEditor(2, 1); }, [](QWidget* m) {
    auto* f = qobject_cast<FormStops*>(m);
    f->TxtTime->setText(QStringLiteral("1,5"));
    f->TxtLoad->setText(QStringLiteral("8"));
    f->BtnOK_Click();
  });
  Modal("06-origin-editor", [&] { w.OpenStopEditor(1, 0); }, [](QWidget* m) {
    auto* f = qobject_cast<FormStops*>(m);
    f->TxtLoad->setText(QStringLiteral("12"));
    f->BtnOK_Click();
  });
  Modal("07-driving-speeds", [&] { w.OpenSpeeds(); });
  Modal("08-vehicle-editor", [&] { w.OpenVehicleEditor(app.vehicleGrid.Rows().at(0).element); });

  // The calculation; a message it shows is kept too.
  Answering("09-calculation-message", QMessageBox::Ok, [&] { w.BtnCalculate_Click(); });
  Shot(&w, "10-results");
  while (w.ImgWizard->isVisible()) w.Label_Click(45);
  w.SelectTab(1);
  Shot(&w, "11-results-without-tutorial");
  w.LblReport_Click(4);
  if (w.formVehicle2) Shot(w.formVehicle2, "12-route-vehicle");
  // The itinerary and NOM-012 windows of the route.
  w.LblReport_Click(2);
  if (w.formDirections) Shot(w.formDirections, "12a-itinerary");
  w.LblReport_Click(6);
  if (w.formDirections) Shot(w.formDirections, "12b-toll-booths");
  w.LblReport_Click(7);
  if (w.formContour) Shot(w.formContour, "12c-elevation-profile");
  w.LblReport_Click(9);
  if (w.formRPD) Shot(w.formRPD, "12d-official-sections");
  w.LblReport_Click(8);
  if (w.formSCT) Shot(w.formSCT, "12e-nom012-alerts");
  w.UnloadResultWindows();
  Modal("12f-weight-and-size-table", [&] { w.OpenVehicleClassTable(); });
  w.SelectTab(0);
  w.Check[4]->setChecked(true);
  Shot(&w, "13-nom012-view");
  w.Check[4]->setChecked(false);

  MyLocations::AddLocation(app.places.locations, app.map->grid, app.core.counters, -103.35f, 20.66f,
                           "Bodega Guadalajara", "Centro de distribuci\u00f3n", "255", 1);
  MyLocations::AddLocation(app.places.locations, app.map->grid, app.core.counters, -100.29f, 25.67f,
                           "Cliente Monterrey", "", "16711680", 1);
  w.Check[8]->setChecked(true);
  w.Check[9]->setChecked(true);
  w.SelectTab(2);
  w.GridLocations_Click(0, 1);  // the place in its balloon, the map centred on it
  Shot(&w, "14-places");
  Modal("15-place-editor", [&] { w.OpenPlaceEditor(1); });
  Modal("16-preferences", [&] { w.MenuPreferences_Click(); });
  Modal("17-search-on-the-map", [&] { w.OpenAddressSearch(4); });
  Modal("18-search-origin", [&] { w.OpenAddressSearch(1); });
  Modal("19-search", [&] { w.OpenSearch(); });
  Modal("20-coordinates", [&] { w.OpenCoordinates(); });
  Modal("21-excel-import", [&] { w.OpenExcelImport(); });

  Modal("21a-save-dialog", [&] { w.MenuItem.at(QStringLiteral("MenuSaveAs"))->trigger(); });

  // Closing asks to save the calculated route; the answer here is No.
  Answering("22-closing-question", QMessageBox::No, [&] { w.close(); });
  Startup::ShutdownCore(session, steps);
  session.mainWindow.reset();
  std::error_code ec;
  fs::remove_all(home, ec);
  std::printf("%d pictures in %s\n", saved, qPrintable(out));
  return saved > 0 ? 0 : 1;
}
