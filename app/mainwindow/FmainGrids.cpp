// The grids of the main window (vehicles and stops on the route tab, saved places on the places
// tab) with their clicks, the driving-speed slider, and the places filter.
#include <QHBoxLayout>
#include <QHeaderView>
#include <QMenu>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTableWidget>
#include <QVBoxLayout>
#include <cmath>

#include "app/context/App.h"
#include "app/core/CoreSettings.h"
#include "app/mainwindow/Fmain.h"
#include "app/mainwindow/FormSpeeds.h"
#include "app/mainwindow/MapPicture.h"
#include "app/route/RouteCalculation.h"
#include "app/route/RoutePoints.h"
#include "app/places/ui/FormLocation.h"
#include "app/route/ui/FormStops.h"
#include "app/route/ui/StopsGrid.h"
#include "app/vehicles/ui/FormVehicle.h"
#include "platform/gdi/PictureBox.h"

using FmainWidgets::Arial;
using FmainWidgets::Px;
using FmainWidgets::SetCell;
using platform::ui::ClickableLabel;

namespace {

// The row and column of a grid under a point of its viewport; -1 outside the rows.
std::pair<int, int> CellAt(QTableWidget* g, const QPoint& p) { return {g->rowAt(p.y()), g->columnAt(p.x())}; }

}  // namespace

// Builds the places tab: the check boxes 8 to 10, the keyword filter with its Reset label, the
// place count and the places grid. It also wires the vehicles grid, the stops grid and the speed
// slider, so those controls must already exist when this runs. It hooks the vehicle and place
// models' notices to the views as well.
QWidget* Fmain::BuildPlacesTab() {
  auto* page = new QWidget;
  auto* v = new QVBoxLayout(page);
  v->setContentsMargins(Px(120), Px(120), Px(120), Px(120));
  v->setSpacing(Px(90));
  auto* checks = new QHBoxLayout;
  Check[8] = new QCheckBox(QStringLiteral("Mostrar Puntos"), page);
  Check[9] = new QCheckBox(QStringLiteral("Mostrar Etiquetas"), page);
  Check[10] = new QCheckBox(QStringLiteral("Bloquear Posiciones"), page);
  for (int i : {8, 9, 10}) {
    checks->addWidget(Check[i]);
    ConnectCheck(i);
  }
  checks->addStretch(1);
  v->addLayout(checks);
  Label[12] = new ClickableLabel(QStringLiteral("Filtrar puntos por palabra clave"), page);
  v->addWidget(Label[12]);
  auto* filter = new QHBoxLayout;
  TextBox[0] = new QLineEdit(page);
  TextBox[0]->setMaxLength(100);
  TextBox[1] = new QLineEdit(page);
  TextBox[1]->setMaxLength(100);
  // TextBox[1] stays hidden; TextBox_Change writes the upper-cased filter key into it.
  TextBox[1]->hide();
  Label[62] = new ClickableLabel(QStringLiteral("Reset"), page);
  Label[62]->setCursor(Qt::PointingHandCursor);
  FmainWidgets::SetForeColour(Label[62], QColor(0, 70, 160));
  filter->addWidget(TextBox[0], 1);
  filter->addWidget(Label[62]);
  v->addLayout(filter);
  Label[11] = new ClickableLabel(QStringLiteral("Mis Puntos (0)"), page);
  Label[11]->setFont(Arial(9.75, true));
  v->addWidget(Label[11]);
  // Column 4 gets a width of 0, which hides it; ShowLocationsGrid writes each row's place number
  // there.
  GridLocations = FmainWidgets::MakeGrid(page, {300, 5400, 700, 1900, 0}, 1, 4, 320);
  GridLocations->setSelectionMode(QAbstractItemView::NoSelection);
  GridLocations->setFocusPolicy(Qt::NoFocus);
  v->addWidget(GridLocations, 1);

  connect(TextBox[0], &QLineEdit::textChanged, this, [this] { TextBox_Change(0); });
  // The window's eventFilter receives the events of both filter boxes, including the hidden one.
  for (int i : {0, 1}) TextBox[i]->installEventFilter(this);
  connect(Label[62], &ClickableLabel::clicked, this, [this] { Label_Click(62); });
  connect(GridLocations, &QTableWidget::cellClicked, this, &Fmain::GridLocations_Click);
  connect(GridLocations, &QTableWidget::cellDoubleClicked, this, &Fmain::GridLocations_DblClick);
  GridLocations->viewport()->installEventFilter(this);
  GridLocations->setContextMenuPolicy(Qt::CustomContextMenu);
  // The point p is in viewport coordinates; CellAt gives row -1 below the last row, and
  // GridLocations_RightClick rejects that case.
  connect(GridLocations, &QWidget::customContextMenuRequested, this, [this](const QPoint& p) {
    const auto [row, column] = CellAt(GridLocations, p);
    GridLocations_RightClick(row, column, GridLocations->viewport()->mapToGlobal(p));
  });

  // The first entry is a disabled bold title. GridLocations_RightClick sets its text to the
  // place's name through actions().at(0), so it must stay the first action.
  RightMenu2 = new QMenu(this);
  QAction* title = RightMenu2->addAction(QString());
  QFont bold = title->font();
  bold.setBold(true);
  title->setFont(bold);
  title->setEnabled(false);
  const std::pair<const char*, Places::RoutePoint> entries[] = {{" Marcar como Origen", Places::RoutePoint::Origin},
                                                               {" Marcar como  Parada", Places::RoutePoint::Stop},
                                                               {" Marcar como Destino", Places::RoutePoint::Destination}};
  for (const auto& [caption, which] : entries) {
    // The structured binding is copied into a plain variable because a structured binding cannot
    // be captured by a lambda before C++20.
    const Places::RoutePoint w = which;
    connect(RightMenu2->addAction(QString::fromUtf8(caption)), &QAction::triggered, this, [this, w] { RightMenu2_Click(w); });
  }

  connect(GridVehicles, &QTableWidget::cellClicked, this, &Fmain::GridVehicles_Click);
  connect(GridVehicles, &QTableWidget::cellDoubleClicked, this, [this](int row, int) { GridVehicles_DblClick(row); });
  // Qt also emits currentCellChanged when ShowVehiclesGrid sets the current cell itself.
  // syncingVehicles_ ignores those echoes, so the model is only told of selections made by the
  // user.
  connect(GridVehicles, &QTableWidget::currentCellChanged, this, [this](int row) {
    if (!syncingVehicles_ && row >= 0) Step("SelectVehicle", [&] { app_.vehicleGrid.Select(row); });
  });
  GridVehicles->viewport()->installEventFilter(this);
  connect(GridStops, &QTableWidget::cellClicked, this, &Fmain::GridStops_Click);
  connect(VelScroll, &QScrollBar::valueChanged, this, [this] { VelScroll_Change(); });
  // When the model refills, the grid is redrawn, and the slider and truck-routing box are set
  // again from the newly selected vehicle.
  app_.vehicleGrid.filled = [this] {
    ShowVehiclesGrid();
    Step("SetSelectedVehicleSpeed", [&] { SetSelectedVehicleSpeed(); });
  };
  app_.vehicleGrid.selectionChanged = [this] { ShowVehiclesGrid(); };
  app_.places.locations.grid.filled = [this] { Step("ShowLocationsGrid", [&] { ShowLocationsGrid(); }); };
  return page;
}

// ---- vehicles

void Fmain::SetupGridVehicles() {
  // The loop sets widths only from column 1, so column 0 keeps its width. Column 3 gets width 0
  // and holds each row's element number hidden.
  GridVehicles->clearContents();
  GridVehicles->setRowCount(0);
  const int widths[] = {5300, 1200, 1135, 0};
  for (int c = 1; c < 4; ++c) GridVehicles->setColumnWidth(c, Px(widths[c]));
}

void Fmain::ShowVehiclesGrid() {
  const MyVehicles::VehicleGrid& g = app_.vehicleGrid;
  syncingVehicles_ = true;
  // The grid is cleared and resized only when the row count changes; otherwise every cell is
  // overwritten in place.
  if (GridVehicles->rowCount() != g.RowCount()) {
    SetupGridVehicles();
    GridVehicles->setRowCount(g.RowCount());
  }
  for (int r = 0; r < g.RowCount(); ++r) {
    const MyVehicles::VehicleGridRow& row = g.Rows()[static_cast<size_t>(r)];
    SetCell(GridVehicles, r, 0, QString::fromStdString(row.name));
    SetCell(GridVehicles, r, 1, QString::fromStdString(row.className));
    SetCell(GridVehicles, r, 2, QString::fromLatin1(MyVehicles::VehicleGrid::kEditText), FmainWidgets::ButtonFace());
    SetCell(GridVehicles, r, 3, QString::number(row.element));
  }
  if (g.SelectedRow() >= 0) GridVehicles->setCurrentCell(g.SelectedRow(), 0);
  else GridVehicles->clearSelection();
  syncingVehicles_ = false;
}

// Gives the hidden column 3 text of the model's selected row, or an empty string when no row is
// selected.
QString Fmain::SelectedVehicleIndex() {
  const MyVehicles::VehicleGrid& g = app_.vehicleGrid;
  if (g.SelectedRow() < 0) return {};
  return QString::fromStdString(g.Text(g.SelectedRow(), 3));
}

// A vehicle whose T[35] is 1 is treated as a car: the slider goes to 4 ("Rápida") and truck
// routing is turned off. Any other value gives 3 ("Media") with truck routing on.
void Fmain::SetSelectedVehicleSpeed() {
  const VehicleProfile& v = app_.vehicleGrid.SelectedVehicle(app_.vehicles);
  const bool car = v.T[35] == 1;
  VelScroll->setValue(car ? 4 : 3);
  Check.at(3)->setChecked(!car);
  app_.route.trip.TruckRouting = Check.at(3)->isChecked() ? 1 : 0;
  // QScrollBar emits valueChanged only when the value really changes. The explicit call makes sure
  // the label and SpeedStep are refreshed even when it stays the same, so VelScroll_Change may run
  // twice.
  VelScroll_Change();
}

void Fmain::VelScroll_Change() {
  // Index 0 has no name. A value outside 1 to 5 leaves the label unchanged.
  static const char* const kNames[6] = {nullptr, "Muy lenta", "Lenta", "Media", "R\u00e1pida", "Muy r\u00e1pida"};
  const int value = VelScroll->value();
  if (value >= 1 && value <= 5) Label.at(8)->setText(QString::fromUtf8(kNames[value]));
  app_.route.NetworkReady = QStringLiteral("0");
  Step("FocusMap", [&] { FocusMap(); });
  // The step runs opposite to the slider: value 5 ("Muy rápida") gives SpeedStep 1, and value 1
  // ("Muy lenta") gives 5.
  app_.route.trip.SpeedStep = static_cast<int16_t>(6 - value);
}

// The vehicle index comes from the model's row, not from the grid cell. The handler stops when
// that step reports false. Columns 0 and 1 select the vehicle's speed, column 2 (the edit button)
// opens the editor, and column 3 does nothing.
void Fmain::GridVehicles_Click(int row, int column) {
  if (row < 0 || row > GridVehicles->rowCount() - 1) return;
  int32_t index = 0;
  if (!Step("VehicleIndex", [&] { index = app_.vehicleGrid.Rows().at(static_cast<size_t>(row)).element; })) return;
  if (column == 0 || column == 1) Step("SetSelectedVehicleSpeed", [&] { SetSelectedVehicleSpeed(); });
  else if (column == 2) OpenVehicleEditor(index);
}

// A double click on any column first sets the speed from the clicked vehicle, then opens its
// editor.
void Fmain::GridVehicles_DblClick(int row) {
  if (row < 0 || row > GridVehicles->rowCount() - 1) return;
  int32_t index = 0;
  if (!Step("VehicleIndex", [&] { index = app_.vehicleGrid.Rows().at(static_cast<size_t>(row)).element; })) return;
  Step("SetSelectedVehicleSpeed", [&] { SetSelectedVehicleSpeed(); });
  OpenVehicleEditor(index);
}

// The hooks let the modal editor reset the speed and focus the map; the main window is activated
// again after the editor closes.
void Fmain::OpenVehicleEditor(int32_t id) {
  VehicleWindowHooks hooks;
  hooks.setSelectedVehicleSpeed = [this] { SetSelectedVehicleSpeed(); };
  hooks.focusMap = [this] { FocusMap(); };
  FormVehicle form(app_, hooks, this);
  Step("PopulateInfo", [&] { form.PopulateInfo(id); });
  form.exec();
  Step("ShowMainWindow", [&] { activateWindow(); });
}

// formSpeeds points at a form on the stack. As a QPointer it becomes null once the form is
// destroyed when this method returns.
void Fmain::OpenSpeeds() {
  FormSpeeds form(this);
  formSpeeds = &form;
  form.exec();
  Step("FocusMap", [&] { FocusMap(); });
}

// ---- stops

void Fmain::SetupGridStops() { StopsGrid::SetupGridStops(GridStops); }

void Fmain::FillStopsGrid() { StopsGrid::FillStopsGrid(GridStops, app_.route.trip); }

// Column 3 holds the stop index as text. An empty cell means the row is not a stop, so clicks
// there open the address search in stop mode (2). In that case toInt gives 0, which is never used.
void Fmain::GridStops_Click(int row, int column) {
  if (row < 0) return;
  const QTableWidgetItem* cell = GridStops->item(row, 3);
  const QString text = cell ? cell->text() : QString();
  const bool stop = !text.isEmpty();
  const int32_t index = text.toInt();
  auto search = [&] { Step("AddressSearch", [&] { OpenAddressSearch(2); }); };
  if (column == 0 || column == 1) {
    search();
  } else if (column == 2) {
    if (stop) OpenStopEditor(2, index);
    else search();
  } else if (column == 4) {
    if (!stop) {
      search();
      return;
    }
    // The deletion asks for confirmation only when the Confirm preference is 1.
    if (app_.core.prefs[CoreSettings::Confirm] == 1 &&
        !app_.boxes->AskYesNo(QStringLiteral("\u00bfEst\u00e1 seguro que desea eliminar esta parada?"),
                              QStringLiteral("Confirmar")))
      return;
    RouteContext r = Route();
    Step("DeleteStop", [&] { RoutePoints::DeleteStop(r, index); });
    Step("PaintInfo", [&] { PaintInfo(); });
  }
}

// kind is passed on to the form: 1 origin, 2 stop, 3 destination. The hooks let the form refill
// the stops grid, rename the route ends, update the route buttons, delete a stop and redraw.
void Fmain::OpenStopEditor(int16_t kind, int32_t index) {
  FormStops::Hooks hooks;
  hooks.fillStopsGrid = [this] { FillStopsGrid(); };
  hooks.showEndName = [this](TripEnd end, const QString& caption, bool set) { ShowEndName(end, caption, set); };
  hooks.updateRouteButtons = [this] {
    RouteContext r = Route();
    RouteCalculation::UpdateRouteButtons(r);
  };
  hooks.deleteStop = [this](int32_t k) {
    RouteContext r = Route();
    RoutePoints::DeleteStop(r, k);
  };
  hooks.paintInfo = [this] { PaintInfo(); };
  hooks.focusMap = [this] { FocusMap(); };
  FormStops form(app_, hooks, this);
  Step("PopulateInfo", [&] { form.PopulateInfo(kind, index); });
  form.exec();
}

// ---- saved places

void Fmain::OpenPlaceEditor(int32_t place) {
  // Saved places are numbered from 1 to Count inclusive and indexed directly by that number. Any
  // number outside this range opens nothing.
  const MyLocations::PlacesList& places = app_.places.locations;
  if (place < 1 || place > places.Count()) return;
  const MyLocations::SavedLocation& p = places.SavedLocations[static_cast<size_t>(place)];
  FormLocation form(app_, *this, this);
  form.PopulateInfo(0, 0, place, 0, QString::fromStdString(p.Color), p.Shown, {});
  form.exec();
}

void Fmain::SetupGridLocation() {
  GridLocations->clearContents();
  GridLocations->setRowCount(0);
}

void Fmain::FillLocationsGrid() {
  // The model refills and its view follows through the model's fill notice.
  Step("FillLocationsGrid", [&] { MyLocations::FillLocationsGrid(app_.places.locations); });
}

// Unlike the vehicles grid, this one is always cleared and rebuilt in full. The total and filter
// captions are refreshed at the end.
void Fmain::ShowLocationsGrid() {
  const MyLocations::LocationsGrid& g = app_.places.locations.grid;
  SetupGridLocation();
  GridLocations->setRowCount(g.RowCount());
  for (int r = 0; r < g.RowCount(); ++r) {
    const MyLocations::LocationGridRow& row = g.Rows()[static_cast<size_t>(r)];
    // Column 0 has no text; it shows the place's colour as a swatch.
    SetCell(GridLocations, r, 0, {}, platform::gdi::ToQColor(MyLocations::PlaceColour(row.Color)));
    SetCell(GridLocations, r, 1, QString::fromStdString(row.Name));
    // An "o" in column 2 marks a place that is shown on the map.
    SetCell(GridLocations, r, 2, row.Shown ? QStringLiteral("o") : QString(), FmainWidgets::ButtonFace());
    GridLocations->item(r, 2)->setTextAlignment(Qt::AlignCenter);
    SetCell(GridLocations, r, 3, QString::fromLatin1(MyLocations::LocationsGrid::kEditText), FmainWidgets::ButtonFace());
    SetCell(GridLocations, r, 4, QString::number(row.Number));
  }
  Label.at(11)->setText(QString::fromStdString(g.TotalCaption()));
  Label.at(12)->setText(QString::fromStdString(g.FilterCaption()));
}

// Rows follow the filtered grid, so each row is mapped through NumberAt to its place number, and
// that number is checked again. Columns 0 and 1 centre the map on the place with a balloon, and
// column 3 opens the editor.
void Fmain::GridLocations_Click(int row, int column) {
  MyLocations::PlacesList& places = app_.places.locations;
  if (row < 0 || row > places.grid.RowCount() - 1) return;
  const int32_t index = places.grid.NumberAt(row);
  if (index < 1 || index > places.Count()) return;
  MyLocations::SavedLocation& p = places.SavedLocations[static_cast<size_t>(index)];
  if (column == 0 || column == 1) {
    Step("Balloon", [&] { ShowInfoBalloon(p.Lon, p.Lat, "Punto del usuario", p.Name); });
    Step("CenterMapAt", [&] { MapView::CenterMapAt(app_.map->view, p.Lon, p.Lat, Places::kFoundScale, app_.map->map); });
    Step("PaintMap", [&] { PaintMap(); });
  } else if (column == 2) {
    // The shown flag toggles only from 0 or 1; any other value leaves the click without effect.
    if (p.Shown != 0 && p.Shown != 1) return;
    p.Shown = p.Shown == 1 ? 0 : 1;
    SetCell(GridLocations, row, 2, p.Shown ? QStringLiteral("o") : QString());
    Step("PaintInfo", [&] { PaintInfo(); });
  } else if (column == 3) {
    Step("PlaceEditor", [&] { OpenPlaceEditor(index); });
  }
}

// The place number is not range-checked here; OpenPlaceEditor rejects numbers outside 1 to Count.
void Fmain::GridLocations_DblClick(int row, int column) {
  if (row < 0 || row > app_.places.locations.grid.RowCount() - 1) return;
  if (column != 0 && column != 1) return;
  const int32_t index = app_.places.locations.grid.NumberAt(row);
  Step("PlaceEditor", [&] { OpenPlaceEditor(index); });
}

// The chosen place is kept in ContextPlaceIndex for RightMenu2_Click. The menu opens 100 scaled
// pixels up and to the left of the click.
void Fmain::GridLocations_RightClick(int row, int column, const QPoint& global) {
  const MyLocations::PlacesList& places = app_.places.locations;
  if (places.grid.RowCount() == 0 || row < 0) return;
  if (column != 0 && column != 1) return;
  const int32_t index = places.grid.NumberAt(row);
  if (index < 1 || index > places.Count()) return;
  ContextPlaceIndex = index;
  RightMenu2->actions().at(0)->setText(QString::fromStdString(places.SavedLocations[static_cast<size_t>(index)].Name));
  RightMenu2->popup(global - QPoint(Px(100), Px(100)));
  Step("FocusMap", [&] { FocusMap(); });
}

// The place is checked again, since the list may have changed while the menu was open. The map is
// centred on the place before it becomes the route point, and the tab at index 2 is selected last.
void Fmain::RightMenu2_Click(Places::RoutePoint which) {
  RightMenu2->hide();
  const MyLocations::PlacesList& places = app_.places.locations;
  if (ContextPlaceIndex < 1 || ContextPlaceIndex > places.Count()) return;
  const MyLocations::SavedLocation p = places.SavedLocations[static_cast<size_t>(ContextPlaceIndex)];
  Step("CenterMapAt", [&] { MapView::CenterMapAt(app_.map->view, p.Lon, p.Lat, Places::kFoundScale, app_.map->map); });
  Step("PaintMap", [&] { PaintMap(); });
  // A saved place names the route point with its own position and name.
  SetRoutePoint(which, p.Lon, p.Lat, p.Name);
  Step("PlacesTab", [&] { SelectTab(2); });
}

// Only the visible box (index 0) starts filtering. The key is upper-cased, stored in the hidden
// box and in the list's Filter, and the grid and map are refreshed. Focus then goes back to the
// box so typing can continue.
void Fmain::TextBox_Change(int index) {
  if (index != 0) return;
  const QString key = QString::fromStdString(MyLocations::UpperCase(TextBox.at(0)->text().toStdString()));
  Step("FilterKey", [&] {
    TextBox.at(1)->setText(key);
    app_.places.locations.Filter = key.toStdString();
  });
  Step("FillLocationsGrid", [&] { FillLocationsGrid(); });
  Step("PaintInfo", [&] { PaintInfo(); });
  Step("FilterFocus", [&] { TextBox.at(0)->setFocus(); });
}
