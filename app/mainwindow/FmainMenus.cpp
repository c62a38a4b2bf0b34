// The main window's menu bar, its toolbar over the map and its clickable labels.
#include <QHBoxLayout>
#include <QMenuBar>

#include "app/context/App.h"
#include "app/core/CoreSettings.h"
#include "app/core/ui/FormNotice.h"
#include "app/core/ui/FormSetup.h"
#include "app/mainwindow/Fmain.h"
#include "app/mainwindow/FmainPictures.h"
#include "app/mainwindow/MapPicture.h"
#include "app/map/MapOptions.h"
#include "app/map/MapPrint.h"
#include "app/reports/ui/ExportWindows.h"
#include "app/places/ExcelExport.h"
#include "app/places/RouteFiles.h"
#include "app/places/ui/FormAddress.h"
#include "app/places/ui/FormCoordinates.h"
#include "app/places/ui/FormExcel.h"
#include "app/places/ui/FormSearch.h"
#include "app/route/RouteCalculation.h"
#include "app/route/RouteReset.h"
#include "app/vehicles/VehicleExchange.h"
#include "platform/printer/PrintOutput.h"
#include "platform/printer/Printer.h"

using FmainWidgets::Arial;
using FmainWidgets::Px;
using platform::ui::ClickableLabel;

namespace {

// A menu entry: name becomes the action's object name and its key in MenuItem; caption is UTF-8
// with an & mnemonic; an empty key sequence means no shortcut.
struct Item {
  const char* name;
  const char* caption;
  QKeySequence key;
};

}  // namespace

// add creates the action, registers it in MenuItem under its name and returns it for connecting. A
// second entry with the same name would replace the first one in MenuItem.
void Fmain::CreateMenus() {
  auto add = [this](QMenu* menu, const Item& item, bool enabled = true) {
    QAction* a = menu->addAction(QString::fromUtf8(item.caption));
    a->setObjectName(QString::fromLatin1(item.name));
    if (!item.key.isEmpty()) a->setShortcut(item.key);
    a->setEnabled(enabled);
    MenuItem[QString::fromLatin1(item.name)] = a;
    return a;
  };
  MenuFile = menuBar()->addMenu(QStringLiteral("&Archivo"));
  connect(add(MenuFile, {"MenuNewFile", "&Nuevo", QKeySequence(Qt::CTRL | Qt::Key_N)}), &QAction::triggered, this,
          [this] { NewDocument(1); });
  MenuFile->addSeparator();
  connect(add(MenuFile, {"MenuOpenFile", "&Abrir", QKeySequence(Qt::CTRL | Qt::Key_A)}), &QAction::triggered, this,
          &Fmain::OpenFile);
  connect(add(MenuFile, {"MenuMergeFile", "A&gregar", {}}), &QAction::triggered, this, [this] {
    // The document context is taken once, before the merge step runs.
    MyLocations::DocumentContext d = Document();
    Step("MergeRouteFile", [&] { MyLocations::MergeRouteFile(d); });
  });
  MenuFile->addSeparator();
  connect(add(MenuFile, {"MenuSaveFile", "&Guardar", QKeySequence(Qt::CTRL | Qt::Key_G)}), &QAction::triggered, this,
          [this] { SaveFile(0); });
  // SaveFile gets 1 here for Save As and 0 for the plain Save entry and the toolbar.
  connect(add(MenuFile, {"MenuSaveAs", "Guardar C&omo...", QKeySequence(Qt::CTRL | Qt::Key_C)}), &QAction::triggered,
          this, [this] { SaveFile(1); });
  MenuFile->addSeparator();
  connect(add(MenuFile, {"MenuOpenVehicles", "&Importar Veh\u00edculos", {}}), &QAction::triggered, this,
          &Fmain::MenuImportVehicles_Click);
  connect(add(MenuFile, {"MenuSaveVehicles", "&Exportar Veh\u00edculos", {}}), &QAction::triggered, this,
          &Fmain::MenuExportVehicles_Click);
  MenuFile->addSeparator();
  connect(add(MenuFile, {"MenuGeocode", "&Importar Excel", {}}), &QAction::triggered, this, &Fmain::OpenExcelImport);
  connect(add(MenuFile, {"MenuExportExcel", "&Exportar Excel", {}}), &QAction::triggered, this, [this] {
    Step("ExportLocationsExcel", [&] { MyLocations::ExportLocationsExcel(app_, app_.places.locations); });
  });
  MenuFile->addSeparator();
  connect(add(MenuFile, {"MenuExit", "&Salir", QKeySequence(Qt::CTRL | Qt::Key_S)}), &QAction::triggered, this,
          &QWidget::close);

  MenuView = menuBar()->addMenu(QStringLiteral("&Mapa"));
  // zoom looks the action up in MenuItem, so add must run first for that name. Each trigger runs
  // the view change and then a repaint, as two separate steps.
  auto zoom = [this](const char* name, std::function<void()> change) {
    connect(MenuItem.at(QString::fromLatin1(name)), &QAction::triggered, this, [this, change] {
      Step("Zoom", change);
      Step("PaintMap", [&] { PaintMap(); });
    });
  };
  add(MenuView, {"MenuZoomIn", "&Acercar", QKeySequence(Qt::Key_F3)});
  zoom("MenuZoomIn", [this] { MapView::ZoomInSteps(app_.map->view, 1, app_.map->map); });
  add(MenuView, {"MenuZoomOut", "A&lejar", QKeySequence(Qt::Key_F4)});
  zoom("MenuZoomOut", [this] { MapView::ZoomOutSteps(app_.map->view, 1, app_.map->map); });
  MenuView->addSeparator();
  // Starts disabled. When triggered, it fits the view to every calculated route piece together
  // with the origin and the destination.
  add(MenuView, {"MenuZoomTrip", "Vista &Ruta", QKeySequence(Qt::Key_F5)}, false);
  zoom("MenuZoomTrip", [this] {
    const RouteResult& r = app_.route.result;
    std::vector<MapView::RoutePolyline> lines;
    for (const RoutePiece& p : r.RoutePieces) lines.push_back({p.Lons, p.Lats});
    MapView::ZoomToRoute(app_.map->view, app_.map->map, lines, r.OriginPoint.Lon, r.OriginPoint.Lat,
                         r.DestinationPoint.Lon, r.DestinationPoint.Lat);
  });
  add(MenuView, {"MenuZoomFull", "Vista &Total", QKeySequence(Qt::Key_F6)});
  zoom("MenuZoomFull", [this] { MapView::ZoomToCountry(app_.map->view, app_.map->map); });
  MenuView->addSeparator();
  // The entry is checkable; its state is copied to box 4 by MenuSCT_Click.
  QAction* sct = add(MenuView, {"MenuSCT", "&Ver Red NOM-012", {}});
  sct->setCheckable(true);
  connect(sct, &QAction::triggered, this, &Fmain::MenuSCT_Click);
  connect(add(MenuView, {"MenuSatelite", "&Ver Imagen Satelital", QKeySequence(Qt::Key_F7)}), &QAction::triggered, this,
          &Fmain::OpenSatelliteView);
  MenuView->addSeparator();
  connect(add(MenuView, {"MenuPrint", "&Imprimir Mapa", {}}), &QAction::triggered, this, [this] {
    // The printer and the hooks live only during this handler; the hooks capture the printer by
    // reference, which holds because PrintMap runs and returns inside the handler.
    platform::printer::Printer printer;
    MapPrint::PrintHooks hooks;
    hooks.confirm = [this, &printer](const std::string& q) {
      // Without a printer the page goes into a PDF file chosen like an export's.
      return app_.boxes->AskYesNo(QString::fromStdString(q), platform::ui::kMessageTitle) &&
             platform::printer::ChoosePdfFile(printer, app_.dialogs.get(), app_.core.prefs[CoreSettings::Confirm] == 1);
    };
    // The outcome is reported through TellPrinted with the printer and the message boxes.
    hooks.done = [this, &printer](bool printed) { platform::printer::TellPrinted(printer, printed, *app_.boxes); };
    hooks.lockMainWindow = [this] { LockMainWindow(); };
    hooks.unlockMainWindow = [this] { UnlockMainWindow(); };
    hooks.relayout = [this] { Form_Resize(); };
    // The print takes the map picture as it is at the moment PrintMap asks for it.
    hooks.mapPicture = [this] { return Map->Picture().Image(); };
    const CoreState& c = app_.core;
    Step("PrintMap", [&] {
      MapPrint::PrintMap(*app_.map, printer,
                         MapPrint::CaptionLine(c.product.CreditLine.toStdString(), c.product.WebSiteText.toStdString(),
                                               c.VersionText.toStdString()),
                         hooks);
    });
  });
  connect(add(MenuView, {"MenuExport", "&Exportar Mapa", {}}), &QAction::triggered, this, [this] {
    // Nothing happens without a dialog service; an empty file name (a cancelled dialog) also stops
    // here.
    if (!app_.dialogs) return;
    const QString file = app_.dialogs->SaveFileName(
        {QStringLiteral("bmp"), QStringLiteral("Bit map (*.bmp)|*.bmp"), QStringLiteral("Exportar mapa como imagen."), {}});
    if (file.isEmpty()) return;
    const CoreState& c = app_.core;
    bool ok = false;
    Step("ExportMapPicture", [&] {
      ok = MapPrint::ExportMapPicture(Map->Picture(), file.toStdString(),
                                      MapPrint::CaptionLine(c.product.CreditLine.toStdString(),
                                                            c.product.WebSiteText.toStdString(), c.VersionText.toStdString()));
    });
    // The success message appears only when the export reports true; the info panel is repainted
    // in either case.
    if (ok) app_.boxes->Message(QStringLiteral("El archivo ha sido exportado con \u00e9xito."));
    Step("PaintInfo", [&] { PaintInfo(); });
  });

  MenuRuta = menuBar()->addMenu(QStringLiteral("&Ruta"));
  connect(add(MenuRuta, {"MenuBorrarRuta", "&Borrar Ruta", QKeySequence(Qt::Key_F11)}), &QAction::triggered, this,
          [this] { BtnReset_Click(); });
  // Calculate starts disabled, like the two route exports below.
  connect(add(MenuRuta, {"MenuCalcularRuta", "&Calcular Ruta", QKeySequence(Qt::Key_F12)}, false), &QAction::triggered,
          this, [this] { BtnCalculate_Click(); });
  MenuRuta->addSeparator();
  // The exports follow the route: offered only while one is calculated.
  connect(add(MenuRuta, {"MenuExportRoute1", "&Exportar Ruta KML", {}}, false), &QAction::triggered, this,
          [this] { ProgramExports::RouteKml(app_, *this); });
  connect(add(MenuRuta, {"MenuExportRoute2", "&Exportar Ruta XML", {}}, false), &QAction::triggered, this,
          [this] { ProgramExports::RouteXml(app_, *this); });

  MenuTools = menuBar()->addMenu(QStringLiteral("&Herramientas"));
  // Opens the address search in mode 4, the same mode as toolbar button 2.
  connect(add(MenuTools, {"MenuBuscarDom", "&Buscar (1)", QKeySequence(Qt::CTRL | Qt::Key_B)}), &QAction::triggered,
          this, [this] { OpenAddressSearch(4); });
  connect(add(MenuTools, {"MenuSearch", "&Buscar (2)", {}}), &QAction::triggered, this, &Fmain::OpenSearch);
  connect(add(MenuTools, {"MenuCoordinates", "&Localizar Coordenadas", {}}), &QAction::triggered, this,
          &Fmain::OpenCoordinates);
  MenuTools->addSeparator();
  connect(add(MenuTools, {"MenuPreferencesSCT", "&Tabla de Pesos y Dimensiones", {}}), &QAction::triggered, this,
          &Fmain::OpenVehicleClassTable);
  connect(add(MenuTools, {"MenuCompanyInfo", "&Informaci\u00f3n de su Empresa", {}}), &QAction::triggered, this,
          &Fmain::MenuCompanyInfo_Click);
  MenuTools->addSeparator();
  MenuPreferences = add(MenuTools, {"MenuPreferences", "&Preferencias", QKeySequence(Qt::CTRL | Qt::Key_P)});
  connect(MenuPreferences, &QAction::triggered, this, &Fmain::MenuPreferences_Click);

  MenuHelp1 = menuBar()->addMenu(QStringLiteral("&Ayuda"));
  // Each help entry is paired with its page path; the path is captured by value in its action's
  // handler.
  const std::pair<Item, const char*> pages[] = {
      {{"MenuUpdates", "&Actualizaciones", {}}, "PC/Help/Updates.html"},
      {{"MenuSupport", "&Soporte T\u00e9cnico", {}}, "PC/Help/TechSupport.html"},
      {{"MenuBug", "&Reportar Errores", {}}, "PC/Help/ReportBug.html"},
      {{"MenuManual", "&Manual", QKeySequence(Qt::Key_F2)}, "PC/Help/Help.html"},
  };
  for (const auto& [item, page] : pages) {
    // A separator goes in before Manual, grouping it with About below it.
    if (QString::fromLatin1(item.name) == QLatin1String("MenuManual")) MenuHelp1->addSeparator();
    const QString path = QString::fromLatin1(page);
    connect(add(MenuHelp1, item), &QAction::triggered, this, [this, path] { OpenWebPage(path); });
  }
  connect(add(MenuHelp1, {"MenuHelp2", "&Acerca de...", QKeySequence(Qt::Key_F1)}), &QAction::triggered, this,
          &Fmain::OpenHelp);
}

// The strip is a child of the map, with a fixed height. Each button's index is its key in Tool and
// the value Tool_Click receives. Entries without a tip become narrow disabled spacers with no
// icon.
void Fmain::BuildToolbar() {
  ToolStrip = new QWidget(Map);
  ToolStrip->setAutoFillBackground(true);
  FmainWidgets::SetBackColour(ToolStrip, QColor(240, 240, 240));
  ToolStrip->setFixedHeight(Px(540));
  auto* h = new QHBoxLayout(ToolStrip);
  h->setContentsMargins(Px(60), 0, 0, 0);
  h->setSpacing(0);
  struct Button {
    int index;
    const char* tip;
    bool enabled;
  };
  // Left to right; 3 and 0 are the separators.
  const Button buttons[] = {{4, " Nuevo ", true},  {11, " Abrir ", true},       {10, " Guardar ", true},
                            {2, " Buscar Lugares ", true}, {3, nullptr, false}, {1, " Vista Total ", true},
                            {5, " Acercar ", true}, {6, " Alejar ", true},        {0, nullptr, false},
                            {7, " Imagen Satelital ", true}};
  for (const Button& b : buttons) {
    auto* t = new QToolButton(ToolStrip);
    t->setAutoRaise(true);
    t->setFocusPolicy(Qt::NoFocus);
    if (b.tip) {
      t->setIcon(FmainPictures::ToolIcon(b.index));
      t->setIconSize(QSize(Px(450), Px(450)));
      t->setFixedSize(Px(485), Px(485));
      t->setToolTip(QString::fromLatin1(b.tip));
      t->setCursor(Qt::PointingHandCursor);
    } else {
      t->setFixedSize(Px(120), Px(485));
    }
    t->setEnabled(b.enabled);
    const int index = b.index;
    connect(t, &QToolButton::clicked, this, [this, index] { Tool_Click(index); });
    Tool[index] = t;
    h->addWidget(t);
  }
  h->addSpacing(Px(120));
  // Box 4 goes through ConnectCheck(4); MenuSCT_Click also sets it from the menu entry.
  Check[4] = new QCheckBox(QStringLiteral("Ver NOM-012"), ToolStrip);
  Check[4]->setFont(Arial(9));
  ConnectCheck(4);
  h->addWidget(Check[4]);
  h->addSpacing(Px(120));
  Line1 = new QFrame(ToolStrip);
  Line1->setFrameShape(QFrame::VLine);
  Line1->setFrameShadow(QFrame::Sunken);
  Line1->setFixedHeight(Px(400));
  h->addWidget(Line1);
  // The stretch pushes the credit label to the strip's right end.
  h->addStretch(1);
  // The credit sits at the strip's right end, placed by the resize.
  Label[6] = new ClickableLabel(ToolStrip);
  Label[6]->setFont(Arial(8.25));
  Label[6]->setCursor(Qt::PointingHandCursor);
  FmainWidgets::SetForeColour(Label[6], QColor(60, 60, 60));
  connect(Label[6], &ClickableLabel::clicked, this, [this] { Label_Click(6); });
}

// The map takes focus before and after the action. The zoom buttons pass 6 where the menu entries
// pass 1. Indices 3 and 0, the spacers, fall through to default.
void Fmain::Tool_Click(int index) {
  Step("FocusMap", [&] { FocusMap(); });
  Step("Tool", [&] {
    MapView::MapState& m = *app_.map;
    switch (index) {
      case 4:
        NewDocument(1);
        break;
      case 11:
        OpenFile();
        break;
      case 10:
        SaveFile(0);
        break;
      case 2:
        OpenAddressSearch(4);
        break;
      case 1:
        MapView::ZoomToCountry(m.view, m.map);
        PaintMap();
        break;
      case 5:
        MapView::ZoomInSteps(m.view, 6, m.map);
        PaintMap();
        break;
      case 6:
        MapView::ZoomOutSteps(m.view, 6, m.map);
        PaintMap();
        break;
      case 7:
        OpenSatelliteView();
        break;
      default:
        break;
    }
  });
  Step("FocusMap", [&] { FocusMap(); });
}

// Wraps the free function of the same name in a step; label 6 passes an empty page.
void Fmain::OpenWebPage(const QString& page) {
  Step("OpenWebPage", [&] { ::OpenWebPage(app_, page); });
}

// Pairs of labels share an action. Label 21 hides the balloon and then repaints the panel, which
// still shows it until then. Any other index does nothing.
void Fmain::Label_Click(int index) {
  switch (index) {
    case 6:
      OpenWebPage({});
      break;
    case 2:
    case 7:
      Step("AddressSearch", [&] { OpenAddressSearch(1); });
      break;
    case 5:
    case 15:
      Step("AddressSearch", [&] { OpenAddressSearch(3); });
      break;
    case 8:
    case 10:
      Step("OpenSpeeds", [&] { OpenSpeeds(); });
      break;
    case 13:
      Step("OriginInfo", [&] { EndInfo(TripEnd::Origin); });
      break;
    case 14:
      Step("DestinationInfo", [&] { EndInfo(TripEnd::Destination); });
      break;
    case 46:
      Step("DeleteOrigin", [&] { EndDelete(TripEnd::Origin); });
      break;
    case 47:
      Step("DeleteDestination", [&] { EndDelete(TripEnd::Destination); });
      break;
    case 45:
      Step("ShowWizard", [&] { ShowWizard(); });
      break;
    case 62:
      Step("ResetFilter", [&] { TextBox.at(0)->clear(); });
      break;
    case 21:
      Step("HideBalloon", [&] { HideInfoBalloon(); });
      Step("PaintInfo", [&] { PaintInfo(); });
      break;
    default:
      break;
  }
}

// The mode is handed to the form before it is shown modally. This form and the ones below are
// destroyed when their method returns.
void Fmain::OpenAddressSearch(int16_t mode) {
  FormAddress form(app_, *this, this);
  form.ReceiveInstruction(mode);
  form.exec();
}

void Fmain::OpenSearch() {
  FormSearch form(app_, *this, this);
  form.exec();
}

void Fmain::OpenHelp() {
  FormHelp form(app_, this);
  form.exec();
}

void Fmain::OpenCoordinates() {
  FormCoordinates form(app_, *this, this);
  form.exec();
}

void Fmain::OpenExcelImport() {
  FormExcel form(app_, *this, this);
  form.exec();
}

void Fmain::MenuSCT_Click() {
  // The menu entry and the box show the same state; the box's own handling does the rest.
  Check[4]->setChecked(MenuItem.at(QStringLiteral("MenuSCT"))->isChecked());
}

void Fmain::MenuImportVehicles_Click() {
  // Without a dialog service the import and the export below return without doing anything.
  if (!app_.dialogs) return;
  MyVehicles::ImportVehicles(app_, app_.vehicles, app_.vehicleGrid, *app_.dialogs, ExchangeHooks());
}

void Fmain::MenuExportVehicles_Click() {
  if (!app_.dialogs) return;
  MyVehicles::ExportVehicles(app_, app_.vehicles, *app_.dialogs, ExchangeHooks());
}

// The hooks let the vehicle exchange lock the window, show and hide progress, and bring up tab 0,
// the route tab.
MyVehicles::ExchangeHooks Fmain::ExchangeHooks() {
  MyVehicles::ExchangeHooks h;
  h.lockMainWindow = [this] { LockMainWindow(); };
  h.unlockMainWindow = [this] { UnlockMainWindow(); };
  h.showProgress = [this](int min, int max, int value, const std::string& caption) {
    ShowProgress(min, max, value, QString::fromStdString(caption));
  };
  h.hideProgress = [this] { HideProgress(); };
  h.showRouteTab = [this] { SelectTab(0); };
  return h;
}

void Fmain::MenuPreferences_Click() {
  // The setup form calls PreferencesChanged back when preferences change.
  FormSetup form(app_, [this] { PreferencesChanged(); }, this);
  form.exec();
}

// The preferences are copied into the map options first, so the repaint that follows already uses
// them; it calls RepaintMap under the step name PaintMap.
void Fmain::PreferencesChanged() {
  Step("ApplyMapPreferences", [&] { MapView::ApplyPreferences(app_.map->options, app_.core.prefs); });
  Step("PaintMap", [&] { RepaintMap(); });
}
