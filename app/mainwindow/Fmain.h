// The main window. Its handlers are split by area into files of their own: Fmain.cpp the window,
// its load, layout, closing and services; FmainMenus.cpp the menu bar, toolbar and clickable
// labels. Controls keep the names and indexes their handlers refer to.
#pragma once
#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QPointer>
#include <QProgressBar>
#include <QTabWidget>
#include <QToolButton>
#include <functional>
#include <map>

#include "app/core/StepRunner.h"
#include "app/mainwindow/FmainWidgets.h"
#include "app/places/PlacesHost.h"
#include "app/route/RoutePlanning.h"
#include "app/vehicles/VehicleExchange.h"
#include "platform/ui/SplashWindow.h"

struct App;
class QAction;
class QMenu;
class MapPicture;

// The saved-route file's commands; empty until the route files arrive, and their menu entries
// and buttons stay disabled meanwhile.
struct RouteFileCommands {
  std::function<bool(int16_t saveAs)> save;  // true when the document was written
  std::function<void(const QString& path)> open;
  std::function<void()> merge;
};

// Deletes the temporary files the program leaves in the data folder (route output, report and
// itinerary pictures, the geocoding reply, the profile and vehicle pictures); their names are
// compared without regard to case. Files that are not there are no error.
void DeleteTemporaryFiles(const QString& dataFolder);

class Fmain : public QMainWindow, public RouteUi, public Places::PlacesHost {
  Q_OBJECT
 public:
  explicit Fmain(App& app, QWidget* parent = nullptr);
  ~Fmain() override;

  // Lifecycle: the layout of the regions for the window's size; closing through Unload.
  void Form_Resize();
  // The closing sequence; false when it was cancelled and the window stays open.
  bool Unload();

  // Services of the main window.
  void ShowProgress(int32_t min, int32_t max, int32_t value, const QString& caption) override;
  void HideProgress() override;
  void LockMainWindow() override;
  void UnlockMainWindow() override;
  void DoEvents() override;
  void NewDocument(int16_t ask);
  void KVnet_OnNWLoadProgress(uint8_t progress);

  // The map: every layer drawn again, or only the overlays; the focus.
  void PaintMap() override;
  void PaintInfo() override;
  void FocusMap() override;
  void SelectTab(int tab) override;
  void ShowTab(int tab) override { SelectTab(tab); }
  void Beep() override;

  // Places host.
  void ShowInfoBalloon(float lon, float lat, const std::string& title, const std::string& text) override;
  void HideInfoBalloon() override;
  void MarkPoint(int32_t x, int32_t y) override;
  void SetRoutePointAt(Places::RoutePoint which, int32_t x, int32_t y, const std::string& namePrefix) override;
  void SetRoutePoint(Places::RoutePoint which, float lon, float lat, const std::string& name) override;

  // Menu "Herramientas".
  void MenuPreferences_Click();
  // The preferences were stored: the map takes them and is drawn again.
  void PreferencesChanged();
  // Redraws the map into its back buffer and shows it.
  void RepaintMap();

  // Menus, toolbar and labels.
  void Tool_Click(int index);
  void Label_Click(int index);
  void TextBox_Change(int index);
  void OpenWebPage(const QString& page);
  void MenuSCT_Click();
  void MenuImportVehicles_Click();
  void MenuExportVehicles_Click();

  // Route options: the one handler of the check boxes, by index.
  void Check_Click(int index);
  // Route buttons.
  void BtnCalculate_Click();
  void BtnReset_Click();

  // The route handlers' context over this window.
  RouteContext Route();
  // Wires the saved-route file's commands in and enables their menu entries and buttons.
  void SetRouteFileCommands(RouteFileCommands commands);
  RouteFileCommands routeFiles;

  // Regions.
  QTabWidget* Tabs = nullptr;
  MapPicture* Map = nullptr;
  QWidget* ToolStrip = nullptr;  // PictureBox(1), across the top of the map
  QFrame* Line1 = nullptr;       // the separator before the credit
  QLabel* LegendRoads = nullptr;  // PictureBox(11)
  QLabel* LegendNom = nullptr;    // PictureBox(2)
  QLabel* ImgHideTrip = nullptr;
  // The progress panel: PictureBox(6), its caption Label(22) and its bar.
  QFrame* ProgressPanel = nullptr;
  QLabel* ProgressCaption = nullptr;
  QProgressBar* ProMsg = nullptr;

  std::map<int, QCheckBox*> Check;
  std::map<int, platform::ui::ClickableLabel*> Label;
  std::map<int, QToolButton*> Tool;
  std::map<int, QLineEdit*> TextBox;

  // Menus and their entries.
  QMenu* MenuFile = nullptr;
  QMenu* MenuView = nullptr;
  QMenu* MenuRuta = nullptr;
  QMenu* MenuTools = nullptr;
  QMenu* MenuHelp1 = nullptr;
  std::map<QString, QAction*> MenuItem;  // by control name: "MenuNewFile", "MenuSCT", ...
  QAction* MenuPreferences = nullptr;

  int32_t DraggedPlaceIndex = -5;
  int32_t DraggedRoutePointIndex = -5;
  int32_t ContextPlaceIndex = -1;

 protected:
  void closeEvent(QCloseEvent* e) override;
  bool eventFilter(QObject* watched, QEvent* e) override;

 private:
  template <typename F>
  bool Step(const char* name, F&& f) {
    return StepRunner::RunStep(skipped(), name, std::forward<F>(f));
  }
  StepRunner::StepLog& skipped();

  void BuildWindow();
  QWidget* BuildRouteTab();
  QWidget* BuildResultsTab();
  QWidget* BuildPlacesTab();
  void BuildMapChildren();
  void CreateMenus();
  void BuildToolbar();
  void Load();
  void CreateEngineControls();
  void ReleaseHooks();
  void ConnectCheck(int index);
  MyVehicles::ExchangeHooks ExchangeHooks();

  App& app_;
  bool closing_ = false;
};
