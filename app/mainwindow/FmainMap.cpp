// The main window's handlers of the map: the pointer gestures (through the map's gesture
// machine), the hover marker and tooltip, the wheel, the keys, the map context menu, the point
// information and the web pages of a map point.
#include <QImage>
#include <QMenu>
#include <QScrollBar>
#include <QTableWidget>
#include <QToolTip>
#include <QWheelEvent>

#include "app/context/App.h"
#include "app/core/CoreSettings.h"
#include "app/core/WebPage.h"
#include "app/mainwindow/Fmain.h"
#include "app/mainwindow/MapPicture.h"
#include "app/map/interaction/MapCommands.h"
#include "app/map/interaction/MapGestures.h"
#include "app/map/interaction/MapHitCascades.h"
#include "app/map/MapTiles.h"
#include "app/map/ReverseGeocoding.h"
#include "app/map/ui/MapOverlays.h"
#include "app/places/ui/FormLocation.h"
#include "app/route/RoadClosures.h"
#include "app/route/RouteCalculation.h"
#include "app/route/RoutePoints.h"

using platform::gdi::RGB;

// The window side of the gestures: what they show and change, over this window's controls.
class MapInteraction : public QObject, public MapGestures::Host {
 public:
  MapInteraction(Fmain& w, App& app) : QObject(&w), machine(*this), w_(w), app_(app) {}

  MapGestures::Machine machine;

  // Builds a fresh bundle on every call from the map state, the trip, the saved locations and the
  // current state of box 8, so each hit test sees the window as it is at that moment.
  MapHitCascades::World World() {
    return {*app_.map, app_.route.trip, app_.places.locations, w_.Check.at(8)->isChecked(), {}};
  }
  int32_t Tpp() const { return app_.map->TwipsPerPixelX; }
  RouteContext Route() { return w_.Route(); }

  // Every action of the handlers goes through here: the name and the action go to
  // StepRunner::RunStep together with app_.skipped, and its boolean result is passed back.
  template <typename F>
  bool Step(const char* name, F&& f) {
    return StepRunner::RunStep(app_.skipped, name, std::forward<F>(f));
  }

  // An empty tooltip also hides any tip already on screen, because clearing the widget's tooltip
  // only affects tips shown later.
  void ShowHover(const MapHitCascades::Hover& h) {
    w_.ShpSel->Apply(h.marker, Tpp());
    w_.Map->setToolTip(QString::fromStdString(h.tooltip));
    if (h.tooltip.empty()) QToolTip::hideText();
  }

  // ---- MapGestures::Host
  bool CloseRoadMode() override {
    // Close-road mode lasts while its box is disabled on its own (not by a locked window).
    return w_.Check.at(1)->testAttribute(Qt::WA_ForceDisabled);
  }
  // The cascade gets x and y by reference and may change them; the result stays false if the step
  // does not run the action.
  bool Hover(int32_t& x, int32_t& y) override {
    bool manual = false;
    Step("HoverMapObject", [&] {
      MapHitCascades::World world = World();
      const MapHitCascades::Hover h = MapHitCascades::HoverMapObject(world, x, y, w_.Check.at(10)->isChecked());
      ShowHover(h);
      manual = h.manualDrag;
    });
    return manual;
  }
  void HoverClosedRoad(int32_t& x, int32_t& y) override {
    Step("HoverClosedRoad", [&] {
      MapHitCascades::World world = World();
      ShowHover(MapHitCascades::HoverClosedRoad(world, x, y));
    });
  }
  // -1 means no place can be dragged: when box 8 is off, when box 10 is on, or in close-road mode.
  // Otherwise the answer is the hit test over the saved locations.
  int32_t DraggablePlaceAt(int32_t x, int32_t y) override {
    if (!w_.Check.at(8)->isChecked() || w_.Check.at(10)->isChecked() || CloseRoadMode()) return -1;
    return MyLocations::HitTestLocation(app_.places.locations, app_.map->view, true, x, y);
  }
  // The value is compared with kHitOrigin and kHitDestination in MoveRoutePoint; anything else
  // there counts as a stop index.
  int32_t RoutePointAt(int32_t& x, int32_t& y) override {
    return MapHitCascades::RoutePointUnder(app_.route.trip, app_.map->view, x, y);
  }
  void HideMarkerAndMenus() override {
    w_.ShpSel->hide();
    w_.PictureBox3->hide();
    if (w_.RightMenu2->isVisible()) w_.RightMenu2->hide();
  }
  void ClearHover() override { ShowHover({}); }
  // Dropping the snapshot makes the next pan preview copy the freshly painted map instead of an
  // older picture.
  void PaintMap() override {
    panStart_ = QImage();
    Step("PaintMap", [&] { w_.PaintMap(); });
  }
  void PaintInfo() override { Step("PaintInfo", [&] { w_.PaintInfo(); }); }
  void FocusMap() override { w_.FocusMap(); }
  // Label 21 is hidden only while no info balloon is shown. Without Map2 there is nothing to
  // shift, so the preview stops there.
  void ShowPanPreview(double dx, double dy) override {
    if (w_.InfoBalloon.Shown == -1) w_.Label.at(21)->hide();
    if (!app_.map->Map2) return;
    // The preview shifts what the map showed as the drag began, its markers and pins included.
    if (machine.DragPreviewShown == 0 || panStart_.isNull()) panStart_ = w_.Map->Picture().Image().copy();
    MapOverlays::DrawPanPreview(w_.Map->Picture(), panStart_, dx, dy);
    w_.Map->Refresh();
    w_.FocusMap();
  }
  // Only the view offsets move here; nothing is repainted.
  void Pan(double dx, double dy) override {
    app_.map->view.OffsetX += dx;
    app_.map->view.OffsetY += dy;
  }
  void SetMoveCursor(bool move) override {
    if (move) w_.Map->setCursor(Qt::SizeAllCursor);
    else w_.Map->unsetCursor();
  }
  // Covers the place's pin with a land-coloured circle of radius 30 at its position. at() rejects
  // an index outside SavedLocations.
  void BlankPlace(int32_t place) override {
    Step("BlankPlace", [&] {
      const MyLocations::SavedLocation& p = app_.places.locations.SavedLocations.at(static_cast<size_t>(place));
      platform::gdi::PictureBox& picture = w_.Map->Picture();
      MapView::SetPen(platform::gdi::FillSolid, MapView::kLand, platform::gdi::DrawDash, MapView::kLand, 1, picture);
      picture.Circle(MapView::LonToMapX(app_.map->view, p.Lon), MapView::LatToMapY(app_.map->view, p.Lat), 30,
                     MapView::kLand);
      w_.Map->Refresh();
    });
  }
  // A red circle with a black edge and radius 60, drawn straight onto the map picture.
  void DrawDropMark(double x, double y) override {
    Step("DropMark", [&] {
      platform::gdi::PictureBox& picture = w_.Map->Picture();
      MapView::SetPen(platform::gdi::FillSolid, RGB(255, 0, 0), platform::gdi::DrawSolid, RGB(0, 0, 0), 1, picture);
      picture.Circle(x, y, 60, RGB(0, 0, 0));
      w_.Map->Refresh();
    });
  }
  // The question is asked only when the Confirm preference is exactly 1; any other value counts as
  // a yes.
  bool ConfirmRelocate() override {
    if (app_.core.prefs[CoreSettings::Confirm] != 1) return true;
    return app_.boxes->AskYesNo(QStringLiteral("\u00bfEst\u00e1 seguro que desea re-ubicar este punto?"),
                                QStringLiteral("Re-ubicar punto"));
  }
  // The place is copied before the update, so its name, description, colour and shown flag pass
  // through unchanged. Only the position changes, converted from map x and y to longitude and
  // latitude and narrowed to float.
  void MovePlace(int32_t place, double x, double y) override {
    Step("UpdateLocation", [&] {
      MyLocations::PlacesList& places = app_.places.locations;
      const MyLocations::SavedLocation p = places.SavedLocations.at(static_cast<size_t>(place));
      MyLocations::UpdateLocation(places, app_.map->grid, static_cast<float>(MapView::MapXToLon(app_.map->view, x)),
                                  static_cast<float>(MapView::MapYToLat(app_.map->view, y)), p.Name, p.Description,
                                  p.Color, place, p.Shown, 0);
    });
    // The dirty mark is set after the step, outside it.
    app_.places.locations.PlacesDirty = 1;
  }
  // One route context serves both the move and the recalculation that may follow. The route is
  // recalculated only while Calculate is enabled and RouteCalculated is -1; otherwise only the
  // info panel is repainted.
  void MoveRoutePoint(int32_t which, int32_t x, int32_t y) override {
    RouteContext r = Route();
    Step("MoveRoutePoint", [&] {
      if (which == kHitOrigin) RoutePoints::SetOrigin(r, x, y, kMovePoint);
      else if (which == kHitDestination) RoutePoints::SetDestination(r, x, y, kMovePoint);
      else RoutePoints::SetStop(r, x, y, which);
    });
    if (w_.BtnCalculate->isEnabled() && app_.route.result.RouteCalculated == -1)
      Step("CalculateRoute", [&] { RouteCalculation::CalculateRoute(r, 0); });
    else
      PaintInfo();
  }
  void ToggleClosure(double x, double y) override {
    RouteContext r = Route();
    Step("ToggleClosedSection", [&] { RoadClosures::ToggleClosedSection(r, static_cast<float>(x), static_cast<float>(y)); });
  }
  void LeaveCloseRoadMode() override { Step("LeaveCloseRoadMode", [&] { w_.LeaveCloseRoadMode(); }); }
  // The menu's entries come from the machine's last mouse position, not from x and y. Those only
  // place the box, 200 to the left and 200 above.
  void OpenMapMenu(double x, double y) override {
    Step("OpenMapMenu", [&] {
      MapHitCascades::World world = World();
      w_.PictureBox3->Prepare(MapHitCascades::OpenMapMenu(world, machine.LastMouseX, machine.LastMouseY));
      w_.PictureBox3->ShowAt(x - 200, y - 200, Tpp());
    });
  }

 protected:
  // The wheel over a grid reaches the window's MouseWheel, as over the map.
  bool eventFilter(QObject* watched, QEvent* e) override {
    // Only wheel events are handled here; everything else goes on to the base filter.
    if (e->type() != QEvent::Wheel) return QObject::eventFilter(watched, e);
    auto* wheel = static_cast<QWheelEvent*>(e);
    // Sideways the grid scrolls its columns itself.
    if (wheel->angleDelta().y() == 0) return false;
    // The global position lets MouseWheel compare the point with each widget's global rectangle.
    // Returning true consumes the event, so the grid does not scroll a second time.
    const QPoint g = wheel->globalPosition().toPoint();
    w_.MouseWheel(0, wheel->angleDelta().y(), g.x(), g.y());
    return true;
  }

 private:
  // A copy of the map picture as it was when the drag's preview began; a null image means a new
  // copy is taken.
  QImage panStart_;
  Fmain& w_;
  App& app_;
};

MapGestures::Machine& Fmain::Gestures() { return mapInteraction_->machine; }

// The interaction object must exist before the callbacks are set, because they hold a reference to
// its machine. It is parented to the window and lives as long as the window does. The three grid
// viewports get the filter so that their vertical wheel goes through MouseWheel.
void Fmain::BuildMapInteraction() {
  mapInteraction_ = new MapInteraction(*this, app_);
  ShpSel = new MapOverlays::HoverMarker(Map);
  PictureBox3 = new MapOverlays::MapMenuBox(Map);
  PictureBox3->clicked = [this](int index) { MenuRight_Click(index); };
  PictureBox3->focusMap = [this] { FocusMap(); };
  MapGestures::Machine& m = mapInteraction_->machine;
  Map->mouseMove = [&m](double x, double y) { m.MouseMove(x, y); };
  Map->mouseDown = [this, &m](int button, double x, double y) {
    // A press beside the open menu only closes it, as with any menu.
    if (PictureBox3->isVisible()) {
      mapInteraction_->HideMarkerAndMenus();
      return;
    }
    m.MouseDown(button, x, y);
  };
  Map->mouseUp = [&m](int button, double x, double y, bool inside) { m.MouseUp(button, x, y, inside); };
  Map->wheel = [this](int32_t keys, int32_t rotation, int32_t x, int32_t y) { MouseWheel(keys, rotation, x, y); };
  Map->keyDown = [this](int code) { Map_KeyDown(code); };
  // Any change of the view clears the hover marker and the tooltip, which belonged to the old
  // view.
  Map->viewChanged = [this] { mapInteraction_->ClearHover(); };
  for (QTableWidget* grid : {GridVehicles, GridStops, GridLocations}) grid->viewport()->installEventFilter(mapInteraction_);
}

// The keys argument is ignored. Each visible grid under the point scrolls one row: a positive
// rotation moves up. For example, a rotation of 120 over GridStops takes the scrollbar from 5 to
// 4. The map zooms only when it is under the point, and then around the machine's last mouse
// position rather than xpos and ypos.
void Fmain::MouseWheel(int32_t, int32_t rotation, int32_t xpos, int32_t ypos) {
  const QPoint at(xpos, ypos);
  // A widget counts as under the point only when it is visible and its global rectangle contains
  // the point.
  auto under = [&](const QWidget* w) { return w->isVisible() && QRect(w->mapToGlobal(QPoint(0, 0)), w->size()).contains(at); };
  for (QTableWidget* grid : {GridVehicles, GridStops, GridLocations}) {
    if (!under(grid)) continue;
    QScrollBar* rows = grid->verticalScrollBar();
    rows->setValue(rows->value() + (rotation > 0 ? -1 : 1));
  }
  if (!under(Map)) return;
  MapView::MapState& m = *app_.map;
  const MapGestures::Machine& g = Gestures();
  Step("WheelZoom", [&] {
    if (rotation > 0) MapView::ZoomInAtPoint(m.view, 8, m.map, g.LastMouseX, g.LastMouseY);
    else MapView::ZoomOutAtPoint(m.view, 8, m.map, g.LastMouseX, g.LastMouseY);
  });
  Step("PaintMap", [&] { PaintMap(); });
}

void Fmain::Map_KeyDown(int keyCode) {
  // The action depends on whether the map menu is open, so the same key can choose a menu entry or
  // move the view.
  const MapCommands::KeyAction a = MapCommands::MapKey(keyCode, PictureBox3->isVisible());
  MapView::MapState& m = *app_.map;
  if (a.key == MapCommands::Key::MenuItem) {
    Step("MenuRight", [&] { MenuRight_Click(a.menuItem); });
    return;
  }
  // Any action other than MenuItem or Reset is a view key; the map is repainted only when
  // ApplyViewKey reports a change.
  if (a.key != MapCommands::Key::Reset) {
    if (MapCommands::ApplyViewKey(a.key, m.view, m.map)) Step("PaintMap", [&] { PaintMap(); });
    return;
  }
  // Reset runs five separate steps in this order: gestures, close-road mode, the second menu, the
  // info panel, the result windows.
  Step("ResetGestures", [&] { Gestures().Escape(); });
  Step("LeaveCloseRoadMode", [&] { LeaveCloseRoadMode(); });
  Step("HideRightMenu2", [&] { RightMenu2->hide(); });
  Step("PaintInfo", [&] { PaintInfo(); });
  Step("UnloadResultWindows", [&] { UnloadResultWindows(); });
}

// The menu box is hidden and the map refreshed before the action, so the box no longer covers the
// picture. The point used is the machine's last mouse position, the same one the menu was built
// from. Indices outside 0 to 5 do nothing.
void Fmain::MenuRight_Click(int index) {
  PictureBox3->hide();
  Map->Refresh();
  const int32_t x = Gestures().LastMouseX, y = Gestures().LastMouseY;
  RouteContext r = Route();
  switch (index) {
    case 0:
      Step("SetOrigin", [&] { RoutePoints::SetOrigin(r, x, y, kPlacePoint); });
      break;
    case 1:
      Step("SetStop", [&] { RoutePoints::SetStop(r, x, y, kPlacePoint); });
      break;
    case 2:
      Step("SetDestination", [&] { RoutePoints::SetDestination(r, x, y, kPlacePoint); });
      break;
    // The point is marked on the map first. Then a modal place form opens, filled with the point's
    // longitude and latitude, the next number after the current count, the default colour and a
    // description from reverse geocoding.
    case 3: {
      Step("MarkPoint", [&] {
        platform::gdi::PictureBox& picture = Map->Picture();
        MapView::SetPen(platform::gdi::FillSolid, RGB(255, 0, 0), platform::gdi::DrawSolid, RGB(0, 0, 0), 1, picture);
        picture.Circle(x, y, 30, RGB(0, 0, 0));
        Map->Refresh();
      });
      const float lon = static_cast<float>(MapView::MapXToLon(app_.map->view, x));
      const float lat = static_cast<float>(MapView::MapYToLat(app_.map->view, y));
      Step("NewPlace", [&] {
        FormLocation form(app_, *this, this);
        form.PopulateInfo(lon, lat, app_.places.locations.Count() + 1, 1, QString::fromLatin1(MyLocations::kDefaultColor),
                          1, QString::fromStdString(ReverseGeocoding::DescribePlace(*app_.map, lon, lat)));
        form.exec();
      });
      break;
    }
    case 4:
      Step("ShowPointInfo", [&] { ShowPointInfo(x, y); });
      break;
    case 5: {
      // The report page's address carries the point's latitude and longitude and is built on the
      // product's web site address.
      const double lat = MapView::MapYToLat(app_.map->view, y), lon = MapView::MapXToLon(app_.map->view, x);
      OpenMapPage(MapCommands::ReportErrorAddress(app_.core.product.WebSiteUrl, lat, lon),
                  app_.core.product.WebSiteUrl);
      break;
    }
    default:
      break;
  }
}

// The cascade decides what the point holds: a place opens its editor, a closed section is toggled
// again to reopen it, a route point opens the stop editor, and anything else shows a balloon and
// repaints the panel.
void Fmain::ShowPointInfo(int32_t x, int32_t y) {
  MapHitCascades::World world = mapInteraction_->World();
  const MapHitCascades::PointInfo i = MapHitCascades::ShowPointInfo(world, x, y);
  using Kind = MapHitCascades::PointInfo::Kind;
  switch (i.kind) {
    case Kind::EditPlace:
      OpenPlaceEditor(i.place);
      break;
    case Kind::ReopenClosure: {
      RouteContext r = Route();
      RoadClosures::ToggleClosedSection(r, static_cast<float>(i.closureX), static_cast<float>(i.closureY));
      break;
    }
    case Kind::EditRoutePoint:
      OpenStopEditor(i.stopKind, i.stopIndex);
      break;
    case Kind::Balloon:
      ShowInfoBalloon(i.lon, i.lat, i.title, i.text);
      PaintInfo();
      break;
  }
}

// The page address is built from the current view and map on the server's base address.
void Fmain::OpenSatelliteView() {
  const MapView::MapState& m = *app_.map;
  OpenMapPage(MapCommands::SatelliteViewAddress(app_.core.product.ServerBaseUrl, m.view, m.map),
              app_.core.product.ServerBaseUrl);
}

void Fmain::OpenMapPage(const QString& address, const QString& base) {
  Step("OpenWebPage", [&] { WebPage::Open(app_, base, address); });
}
