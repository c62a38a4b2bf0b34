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
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>
#include <array>
#include <functional>
#include <map>

#include "app/core/StepRunner.h"
#include "app/mainwindow/FmainWidgets.h"
#include "app/places/DocumentHost.h"
#include "app/places/PlacesHost.h"
#include "app/reports/exports/TextReport.h"
#include "app/route/RoutePlanning.h"
#include "app/route/ui/RouteDrawing.h"
#include "app/vehicles/VehicleExchange.h"
#include "app/views/AlertList.h"
#include "platform/ui/SplashWindow.h"

struct App;
class QAction;
class QMenu;
class QScrollBar;
class QTableWidget;
class MapPicture;
class FormSpeeds;
class FormVehicle2;
class FormDirections;
class FormSCT;
class FormRPD;
class FormContour;
class FormReport1;
class FormQuote;
class MapInteraction;
namespace MapGestures {
class Machine;
}
namespace MapOverlays {
class HoverMarker;
class MapMenuBox;
}

// Deletes the temporary files the program leaves in the data folder (route output, report and
// itinerary pictures, the geocoding reply, the profile and vehicle pictures); their names are
// compared without regard to case. Files that are not there are no error.
void DeleteTemporaryFiles(const QString& dataFolder);

class Fmain : public QMainWindow, public MyLocations::DocumentHost, public Places::PlacesHost {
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

  // Grids of vehicles, stops and places; the speed slider.
  void SetupGridVehicles();
  void SetupGridStops();
  void SetupGridLocation();
  void SetSelectedVehicleSpeed();
  void VelScroll_Change();
  void GridVehicles_Click(int row, int column);
  void GridVehicles_DblClick(int row);
  void GridStops_Click(int row, int column);
  void GridLocations_Click(int row, int column);
  void GridLocations_DblClick(int row, int column);
  void GridLocations_RightClick(int row, int column, const QPoint& global);
  void RightMenu2_Click(Places::RoutePoint which);
  // The vehicle editor for a vehicle of the list, or -1 for a new one, shown modally.
  void OpenVehicleEditor(int32_t id);
  // The driving-speed picture, modal.
  void OpenSpeeds();
  // The route end's "+ Info" and "Eliminar".
  void EndInfo(TripEnd end);
  void EndDelete(TripEnd end);
  // The stop editor for the origin (1), a stop (2) or the destination (3), modal.
  void OpenStopEditor(int16_t kind, int32_t index);

  // What the route handlers ask of the window.
  QString SelectedVehicleIndex() override;
  void FillStopsGrid() override;
  void FillLocationsGrid() override;
  void ShowEndName(TripEnd end, const QString& caption, bool set) override;
  void ShowRouteButtons(const RouteButtons& buttons) override;
  void ShowTripOptions(const TripRequest& trip, int16_t speedScroll) override;
  void LeaveCloseRoadMode() override;
  void UnloadResultWindows() override;

  // Results tab.
  void ShowClearedResults() override;
  void ShowRouteResults() override;
  void LblReport_Click(int index);
  void LblReport_MouseMove(int index);
  void LblTitle_Click(int index);
  void TabsMouseMove();
  // The route's vehicle window, modeless over the main window.
  void OpenRouteVehicle();
  // The itinerary in mode 1 to 3, the elevation profile, the official sections and the alerts,
  // each modeless over the main window.
  void OpenItinerary(int32_t mode);
  void OpenContour();
  void OpenSections();
  void OpenAlerts();
  void OpenTextReport();
  // A result window's text button runs the text report with these blocks.
  void ConnectTextButton(QPushButton* button, const RouteExports::TextBlocks& blocks);
  // The PDF report of one section (0 summary, 1 altimetry, 2 itinerary, 3 stops, 4 alerts,
  // 5 vehicle, 6 toll booths, 7 official sections), and the button that asks for it.
  void CreatePdfReport(int section);
  void ConnectPdfButton(QPushButton* button, int section);
  // The report list's quote (1) and PDF report (5) windows; the company header window.
  void OpenPdfWindow(int index);
  void MenuCompanyInfo_Click();
  // The weight and size table editor, modal.
  void OpenVehicleClassTable();

  // The NOM-012 alerts list a calculation in NOM-012 mode fills and the search it starts.
  void PopulateSCTList() override;
  void SCTRemoveNC() override;
  int32_t GridSCTRows() override;
  void BtnOptimize_Click() override;

  // The tutorial: shows the step WizardStep names and moves it on.
  void ShowWizard() override;
  // The shown step's panel at its place, moved in as far as it must to lie whole in the window.
  void PlaceWizard();
  QFrame* ImgWizard = nullptr;     // the panel
  QLabel* PictureBox13 = nullptr;  // its pointer

  // Route options: the one handler of the check boxes, by index.
  void Check_Click(int index);
  // Route buttons.
  void BtnCalculate_Click();
  void BtnReset_Click();

  // The route handlers' context over this window, and the open document's.
  RouteContext Route();
  MyLocations::DocumentContext Document();

  // Document host: the save question, the window's part of a new document, the caption.
  MyLocations::SaveAnswer AskSaveChanges() override;
  void NewDocument(MyLocations::DocumentContext& c) override;
  void SetCaption(const QString& caption) override;
  platform::gdi::PictureBox* PreviewMap() override;
  void ShowPreview() override;
  // The saved-route file's commands of the menu and the toolbar.
  void OpenFile();
  void SaveFile(int16_t saveAs);
  // The places' windows, modal: the address search in a mode (1 origin, 2 stop, 3 destination,
  // 4 search on the map), the place editor for a saved place, the searches and the import.
  void OpenAddressSearch(int16_t mode);
  void OpenPlaceEditor(int32_t place);
  void OpenSearch();
  void OpenCoordinates();
  void OpenHelp();  // "Acerca de..."
  void OpenExcelImport();

  // The map's mark of a found or chosen place, and the name of a map point for a route point.
  struct InfoBalloonState {
    int16_t Shown = 0;  // -1 drawn
    float Lon = 0, Lat = 0;
    std::string Title, Text;
  } InfoBalloon;
  DescribedPoint DescribePoint(int32_t x, int32_t y) override;

  // The map's interaction (FmainMap.cpp): the wheel of the window, the map's keys, its context
  // menu, the point information, the satellite view and the gestures' state.
  void MouseWheel(int32_t mouseKeys, int32_t rotation, int32_t xpos, int32_t ypos);
  void Map_KeyDown(int keyCode);
  void MenuRight_Click(int index);
  void ShowPointInfo(int32_t x, int32_t y);
  void OpenSatelliteView();
  MapGestures::Machine& Gestures();
  MapOverlays::HoverMarker* ShpSel = nullptr;
  MapOverlays::MapMenuBox* PictureBox3 = nullptr;  // the map context menu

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

  QTableWidget* GridVehicles = nullptr;
  QTableWidget* GridStops = nullptr;
  QTableWidget* GridLocations = nullptr;
  QScrollBar* VelScroll = nullptr;
  QMenu* RightMenu2 = nullptr;
  FmainWidgets::PictureButton* BtnCalculate = nullptr;
  FmainWidgets::PictureButton* BtnReset = nullptr;
  FmainWidgets::PictureButton* BtnNewVehicle = nullptr;
  // Results tab.
  std::map<int, platform::ui::ClickableLabel*> LblTitle;
  std::map<int, platform::ui::ClickableLabel*> LblReport;
  std::map<int, QFrame*> BtnReport;
  QLabel* LblDistance = nullptr;
  QLabel* LblLoaded = nullptr;
  QLabel* LblUnloaded = nullptr;
  std::array<QLabel*, 5> LblTime{};
  std::array<QLabel*, 4> LblStops{};
  std::array<QLabel*, 11> LblCost{};
  QLabel* LblTip4 = nullptr;
  QLabel* PictureBox12 = nullptr;  // the picture of the route vehicle's class
  QPushButton* BtnTxt = nullptr;
  QPushButton* BtnExcel = nullptr;
  QPushButton* BtnPDF = nullptr;
  QPushButton* BtnPrint = nullptr;
  QPointer<FormSpeeds> formSpeeds;
  QPointer<FormVehicle2> formVehicle2;
  QPointer<FormDirections> formDirections;
  QPointer<FormSCT> formSCT;
  QPointer<FormRPD> formRPD;
  QPointer<FormContour> formContour;
  QPointer<FormReport1> formReport1;
  QPointer<FormQuote> formQuote;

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
  AlertList::GridSCT sctList_;  // the alerts list of a calculation in NOM-012 mode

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
  void BuildWizard();
  void BuildMapInteraction();
  // Opens a web page of a map point; an empty address tells the user it is not configured.
  void OpenMapPage(const QString& address, const QString& base);
  void CreateMenus();
  void BuildToolbar();
  void Load();
  void CreateEngineControls();
  void ReleaseHooks();
  void ConnectCheck(int index);
  MyVehicles::ExchangeHooks ExchangeHooks();

  void ShowVehiclesGrid();
  void DrawInfoBalloon();
  void PlaceHideTripCover();
  void ShowReportsEnabled(bool held);
  void ShowLocationsGrid();
  void ResetHoverColours();

  App& app_;
  MapInteraction* mapInteraction_ = nullptr;  // a child object of the window
  RouteDrawing::MarkerPictures markers_ = RouteDrawing::MakeMarkerPictures();
  bool closing_ = false;
  int lockDepth_ = 0;  // LockMainWindow calls not yet given back
  bool syncingVehicles_ = false;
};
