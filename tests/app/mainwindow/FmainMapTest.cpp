// The main window's map handlers, offscreen: the wheel, a pan by dragging, the hover, the context
// menu and its keys, the point information, Esc in close-road mode and the web pages of the map.
#include <QScrollBar>
#include <QWheelEvent>
#include <cmath>
#include <functional>

#include "app/map/interaction/MapGestures.h"
#include "app/map/MapPaint.h"
#include "app/map/MapTiles.h"
#include "app/map/ui/MapOverlays.h"
#include "app/mainwindow/MapPicture.h"
#include "platform/ui/SplashWindow.h"
#include "tests/app/mainwindow/MainWindowFixture.h"

using mainwindowtest::MainWindow;

namespace {

void Wheel(QWidget* target, QPoint local, QPoint angle, Qt::ScrollPhase phase = Qt::NoScrollPhase) {
  const QPointF g = target->mapToGlobal(QPointF(local));
  QWheelEvent e(QPointF(local), g, QPoint(), angle, Qt::NoButton, Qt::NoModifier, phase, false);
  QApplication::sendEvent(target, &e);
}

void Wheel(QWidget* target, QPoint local, int rotation) { Wheel(target, local, QPoint(0, rotation)); }

void Key(QWidget* target, Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
  QTest::keyClick(target, key, mods);
}

// The pointer moved to a pixel of the map (far enough to count as a move).
void MoveTo(Fmain& w, QPoint p) { QTest::mouseMove(w.Map, p); }

// A red saved place at a pixel of the map in this view.
MyLocations::SavedLocation PlaceAt(const MapView::ViewTransform& v, QPoint pixel) {
  MyLocations::SavedLocation p;
  p.Lon = static_cast<float>(MapView::MapXToLon(v, pixel.x() * 15));
  p.Lat = static_cast<float>(MapView::MapYToLat(v, pixel.y() * 15));
  p.Name = "Bodega Norte";
  p.Key = "BODEGA NORTE";
  p.Color = "255";
  return p;
}

}  // namespace

TEST(FmainMap, WheelZoomsEightStepsAboutTheRememberedPoint) {
  MainWindow f;
  Fmain& w = f.Open();
  MapView::ViewTransform& v = f.t->map->view;
  MoveTo(w, QPoint(100, 80));
  const int32_t x = w.Gestures().LastMouseX, y = w.Gestures().LastMouseY;
  const double lon = MapView::MapXToLon(v, x), lat = MapView::MapYToLat(v, y);
  const double scale = v.Scale;
  Wheel(w.Map, QPoint(300, 300), 120);
  EXPECT_NEAR(v.Scale / scale, std::pow(1.1, 8), 1e-6);
  // The remembered point keeps its place, not the wheel's position.
  EXPECT_NEAR(MapView::MapXToLon(v, x), lon, 1e-4);
  EXPECT_NEAR(MapView::MapYToLat(v, y), lat, 1e-4);
  Wheel(w.Map, QPoint(300, 300), -120);
  EXPECT_NEAR(v.Scale, scale, scale * 1e-9);
}

TEST(FmainMap, WheelOverAGridScrollsItOneRow) {
  MainWindow f;
  Fmain& w = f.Open();
  QTableWidget* grid = w.GridVehicles;
  grid->setRowCount(60);
  QApplication::processEvents();
  QScrollBar* rows = grid->verticalScrollBar();
  ASSERT_GT(rows->maximum(), 10);
  rows->setValue(5);
  const double scale = f.t->map->view.Scale;
  Wheel(grid->viewport(), QPoint(20, 20), -120);
  EXPECT_EQ(rows->value(), 6);
  Wheel(grid->viewport(), QPoint(20, 20), 120);
  Wheel(grid->viewport(), QPoint(20, 20), 120);
  EXPECT_EQ(rows->value(), 4);
  EXPECT_EQ(f.t->map->view.Scale, scale);  // the map is not under the pointer
}

TEST(FmainMap, AWheelThatDoesNotTurnUpOrDownDoesNothing) {
  MainWindow f;
  Fmain& w = f.Open();
  MoveTo(w, QPoint(250, 220));
  QTableWidget* grid = w.GridVehicles;
  grid->setRowCount(60);
  QApplication::processEvents();
  QScrollBar* rows = grid->verticalScrollBar();
  rows->setValue(5);
  const MapView::ViewTransform before = f.t->map->view;
  const struct {
    QPoint angle;
    Qt::ScrollPhase phase;
  } cases[] = {
      {{120, 0}, Qt::NoScrollPhase},   // sideways wheel or tilt
      {{-120, 0}, Qt::NoScrollPhase},  // the other way
      {{-36, 0}, Qt::ScrollUpdate},    // a sideways touchpad swipe
      {{0, 0}, Qt::ScrollBegin},       // a touchpad's begin and end of scrolling
      {{0, 0}, Qt::ScrollEnd},
  };
  for (const auto& c : cases) {
    Wheel(w.Map, QPoint(300, 300), c.angle, c.phase);
    Wheel(grid->viewport(), QPoint(20, 20), c.angle, c.phase);
    EXPECT_EQ(f.t->map->view.Scale, before.Scale) << c.angle.x() << "," << c.angle.y();
    EXPECT_EQ(f.t->map->view.OffsetX, before.OffsetX);
    EXPECT_EQ(rows->value(), 5) << c.angle.x() << "," << c.angle.y();
  }
}

TEST(FmainMap, DraggingPansByThePointersTravelFromThePress) {
  MainWindow f;
  Fmain& w = f.Open();
  MapView::ViewTransform& v = f.t->map->view;
  MoveTo(w, QPoint(200, 200));
  const double ox = v.OffsetX, oy = v.OffsetY;
  QTest::mousePress(w.Map, Qt::LeftButton, {}, QPoint(210, 205));
  QTest::mouseMove(w.Map, QPoint(260, 205));
  EXPECT_EQ(w.Gestures().DragPreviewShown, 1);
  QTest::mouseRelease(w.Map, Qt::LeftButton, {}, QPoint(310, 205));
  EXPECT_EQ(v.OffsetX, ox + 100 * 15);
  EXPECT_EQ(v.OffsetY, oy);
  EXPECT_EQ(w.Gestures().DragPreviewShown, 0);
}

TEST(FmainMap, ThePanPreviewCarriesTheRoutePointsWithTheMap) {
  MainWindow f;
  Fmain& w = f.Open();
  const MapView::ViewTransform& v = f.t->map->view;
  // Origin and destination near the middle of the map, drawn as pins over the map.
  auto lonLat = [&](QPoint p) {
    return std::pair{static_cast<float>(MapView::MapXToLon(v, p.x() * 15)),
                     static_cast<float>(MapView::MapYToLat(v, p.y() * 15))};
  };
  const auto [lonA, latA] = lonLat(QPoint(300, 300));
  const auto [lonB, latB] = lonLat(QPoint(420, 330));
  w.SetRoutePoint(Places::RoutePoint::Origin, lonA, latA, "Uno");
  w.SetRoutePoint(Places::RoutePoint::Destination, lonB, latB, "Dos");
  w.PaintInfo();
  const QImage before = w.Map->Picture().Image().copy();
  ASSERT_NE(before, f.t->map->Map2->Image()) << "the pins are drawn over the map";
  MoveTo(w, QPoint(200, 200));
  QTest::mousePress(w.Map, Qt::LeftButton, {}, QPoint(210, 205));
  QTest::mouseMove(w.Map, QPoint(260, 235));
  ASSERT_EQ(w.Gestures().DragPreviewShown, 1);
  // What the preview shows at (x + dx, y + dy) is what the map showed at (x, y).
  auto movedWhole = [&](int dx, int dy) {
    const QRect kept(0, 0, before.width() - dx, before.height() - dy);
    return w.Map->Picture().Image().copy(kept.translated(dx, dy)) == before.copy(kept);
  };
  EXPECT_TRUE(movedWhole(50, 30));
  QTest::mouseMove(w.Map, QPoint(300, 205));  // a later step of the same drag shifts the same picture
  EXPECT_TRUE(movedWhole(90, 0));
  QTest::mouseRelease(w.Map, Qt::LeftButton, {}, QPoint(300, 205));
  EXPECT_EQ(w.Gestures().DragPreviewShown, 0);
}

TEST(FmainMap, HoverOverASavedPlaceShowsItsMarkerAndName) {
  MainWindow f;
  Fmain& w = f.Open();
  f.t->places.locations.SavedLocations.push_back(PlaceAt(f.t->map->view, QPoint(300, 200)));
  w.Check.at(8)->setChecked(true);
  MoveTo(w, QPoint(302, 201));
  EXPECT_EQ(w.Map->toolTip(), QStringLiteral(" Bodega Norte "));
  EXPECT_TRUE(w.ShpSel->isVisible());
  EXPECT_EQ(w.Gestures().dragMode, MapGestures::DragMode::Manual);
  MoveTo(w, QPoint(100, 100));
  EXPECT_TRUE(w.Map->toolTip().isEmpty());
  EXPECT_FALSE(w.ShpSel->isVisible());
}

TEST(FmainMap, RightReleaseOpensTheMenuAndItsKeysSetRoutePoints) {
  MainWindow f;
  Fmain& w = f.Open();
  MoveTo(w, QPoint(300, 250));
  QTest::mouseClick(w.Map, Qt::RightButton, {}, QPoint(300, 250));
  ASSERT_TRUE(w.PictureBox3->isVisible());
  EXPECT_EQ(w.PictureBox3->pos(), QPoint((300 * 15 - 200) / 15, (250 * 15 - 200) / 15));
  EXPECT_EQ(w.PictureBox3->MenuRight[4]->text(), QStringLiteral("5   Informaci\u00f3n"));
  Key(w.Map, Qt::Key_1);
  EXPECT_FALSE(w.PictureBox3->isVisible());
  const TripRequest& t = f.t->route.trip;
  EXPECT_NE(t.OriginLon, 0);
  EXPECT_EQ(t.OriginName, "Sin informaci\u00f3n");
  // "3" with the menu hidden does nothing.
  Key(w.Map, Qt::Key_3);
  EXPECT_EQ(t.DestinationLon, 0);

  // On the origin the menu offers to edit it.
  MoveTo(w, QPoint(100, 100));
  MoveTo(w, QPoint(302, 251));
  QTest::mouseClick(w.Map, Qt::RightButton, {}, QPoint(302, 251));
  EXPECT_EQ(w.PictureBox3->MenuRight[4]->text(), QStringLiteral("5   Editar parada"));
  // A move of the pointer over the map hides the menu again.
  MoveTo(w, QPoint(200, 100));
  EXPECT_FALSE(w.PictureBox3->isVisible());
}

TEST(FmainMap, TheMenuIsUsedWithTheMouse) {
  MainWindow f;
  Fmain& w = f.Open();
  MapOverlays::MapMenuBox& menu = *w.PictureBox3;
  auto colour = [&](int i) { return menu.MenuRight[static_cast<size_t>(i)]->palette().color(QPalette::WindowText); };
  auto pointOf = [&](QWidget* inside, QPoint at) { return inside->mapTo(w.Map, at); };
  auto open = [&](QPoint at) {
    MoveTo(w, at);
    QTest::mouseClick(w.Map, Qt::RightButton, {}, at);
    EXPECT_TRUE(menu.isVisible());
  };
  open(QPoint(300, 250));
  const int32_t x = w.Gestures().LastMouseX, y = w.Gestures().LastMouseY;
  // The pointer goes down the items onto "3   Destino de Ruta": the menu stays and follows it.
  platform::ui::ClickableLabel* destination = menu.MenuRight[2];
  for (int i = 0; i <= 2; ++i) MoveTo(w, pointOf(menu.MenuRight[static_cast<size_t>(i)], QPoint(20, 6)));
  ASSERT_TRUE(menu.isVisible());
  EXPECT_EQ(colour(2), QColor(1, 36, 118));
  EXPECT_EQ(colour(0), QColor(Qt::black));
  // Between the items nothing is highlighted.
  MoveTo(w, pointOf(&menu, QPoint(menu.width() / 2, 1005 / 15 + 2)));
  ASSERT_TRUE(menu.isVisible());
  EXPECT_EQ(colour(2), QColor(Qt::black));
  EXPECT_EQ(colour(5), QColor(128, 0, 0));
  // Over the menu the wheel does not zoom the map beneath.
  const double scale = f.t->map->view.Scale;
  Wheel(destination, QPoint(20, 6), -120);
  EXPECT_EQ(f.t->map->view.Scale, scale);
  EXPECT_TRUE(menu.isVisible());
  // A click on the item runs it at the remembered point and closes the menu.
  MoveTo(w, pointOf(destination, QPoint(20, 6)));
  QTest::mouseClick(destination, Qt::LeftButton, {}, QPoint(20, 6));
  EXPECT_FALSE(menu.isVisible());
  const TripRequest& t = f.t->route.trip;
  ASSERT_NE(t.DestinationLon, 0);
  EXPECT_NEAR(t.DestinationLon, MapView::MapXToLon(f.t->map->view, x), 1e-5);
  EXPECT_NEAR(t.DestinationLat, MapView::MapYToLat(f.t->map->view, y), 1e-5);
  EXPECT_EQ(t.OriginLon, 0);

  // A click beside the open menu only closes it: no pan, no route point.
  open(QPoint(420, 300));
  const MapView::ViewTransform before = f.t->map->view;
  QTest::mouseClick(w.Map, Qt::LeftButton, {}, QPoint(120, 420));
  EXPECT_FALSE(menu.isVisible());
  EXPECT_EQ(f.t->map->view.OffsetX, before.OffsetX);
  EXPECT_EQ(t.OriginLon, 0);
}

TEST(FmainMap, TheHoverMarkerGoesWhenTheViewChanges) {
  MainWindow f;
  Fmain& w = f.Open();
  const MapView::ViewTransform& v = f.t->map->view;
  w.Check.at(8)->setChecked(true);
  const struct {
    const char* change;
    std::function<void()> act;
  } cases[] = {
      {"Acercar (F3)", [&] { Key(&w, Qt::Key_F3); }},
      {"Vista Total (F6)", [&] { Key(&w, Qt::Key_F6); }},  // back from nearer
      {"Page Down", [&] { Key(w.Map, Qt::Key_PageDown); }},
      {"arrow", [&] { Key(w.Map, Qt::Key_Right); }},
      {"wheel", [&] { Wheel(w.Map, QPoint(300, 200), 120); }},
  };
  for (const auto& c : cases) {
    // A saved place under the pointer shows the marker and its name.
    auto& places = f.t->places.locations.SavedLocations;
    places.resize(1);  // the list counts from 1
    places.push_back(PlaceAt(v, QPoint(300, 200)));
    MoveTo(w, QPoint(100, 400));
    MoveTo(w, QPoint(301, 201));
    ASSERT_TRUE(w.ShpSel->isVisible()) << c.change;
    c.act();
    EXPECT_FALSE(w.ShpSel->isVisible()) << c.change;
    EXPECT_TRUE(w.Map->toolTip().isEmpty()) << c.change;
  }
}

TEST(FmainMap, VistaRutaKeepsTheMarkersWholeBelowTheToolbar) {
  MainWindow f;
  Fmain& w = f.Open(1280, 800);
  MapView::MapState& m = *f.t->map;
  EXPECT_EQ(m.map.TopCover, w.ToolStrip->height() * 15.0);
  // Guadalajara to Monterrey by Aguascalientes.
  RouteResult& r = f.t->route.result;
  r.RoutePieces.assign(1, RoutePiece{{-103.3925f, -102.2916f, -100.3161f}, {20.6767f, 21.8853f, 25.6866f}});
  r.OriginPoint = {-103.3925f, 20.6767f};
  r.DestinationPoint = {-100.3161f, 25.6866f};
  r.RouteCalculated = -1;
  f.Menu("MenuZoomTrip")->setEnabled(true);
  Key(&w, Qt::Key_F5);
  for (const LonLatPoint& end : {r.OriginPoint, r.DestinationPoint}) {
    // The pin stands above its point: about 480 twips up and 150 either side.
    const double px = MapView::LonToMapX(m.view, end.Lon) / 15.0, py = MapView::LatToMapY(m.view, end.Lat) / 15.0;
    EXPECT_GE(py - 32, w.ToolStrip->height()) << end.Lat;
    EXPECT_LE(py + 3, w.Map->height()) << end.Lat;
    EXPECT_GE(px - 10, 0) << end.Lon;
    EXPECT_LE(px + 10, w.Map->width()) << end.Lon;
  }
}

TEST(FmainMap, PointInformationOnOpenSeaShowsABalloon) {
  MainWindow f;
  Fmain& w = f.Open();
  MoveTo(w, QPoint(320, 260));
  w.MenuRight_Click(4);
  EXPECT_EQ(w.InfoBalloon.Shown, -1);
  EXPECT_EQ(w.InfoBalloon.Title, "Sin informaci\u00f3n");
  EXPECT_EQ(w.InfoBalloon.Text, "");
  EXPECT_TRUE(w.Label.at(21)->isVisible());
}

TEST(FmainMap, EscEndsCloseRoadModeAndRightReleaseToo) {
  MainWindow f;
  Fmain& w = f.Open();
  w.Check.at(1)->click();
  ASSERT_FALSE(w.Check.at(1)->isEnabled());
  Key(w.Map, Qt::Key_Escape);
  EXPECT_TRUE(w.Check.at(1)->isEnabled());
  EXPECT_FALSE(w.Check.at(1)->isChecked());

  w.Check.at(1)->click();
  QTest::mouseClick(w.Map, Qt::RightButton, {}, QPoint(200, 200));
  EXPECT_TRUE(w.Check.at(1)->isEnabled());
  EXPECT_FALSE(w.PictureBox3->isVisible());  // no context menu on leaving the mode
}

TEST(FmainMap, ArrowAndZoomKeys) {
  MainWindow f;
  Fmain& w = f.Open();
  MapView::ViewTransform& v = f.t->map->view;
  const double ox = v.OffsetX, scale = v.Scale;
  Key(w.Map, Qt::Key_Left);
  EXPECT_EQ(v.OffsetX, ox + 5000);
  Key(w.Map, Qt::Key_Plus, Qt::KeypadModifier);
  EXPECT_NEAR(v.Scale, scale * 1.1, 1e-6);
  Key(w.Map, Qt::Key_PageUp);
  EXPECT_NEAR(v.Scale, scale, 1e-6);
}

TEST(FmainMap, WebPagesOfTheMapOnlyFromConfiguredWebAddresses) {
  MainWindow f;
  Fmain& w = f.Open();
  f.t->core.product.ServerBaseUrl.clear();
  f.Menu("MenuSatelite")->trigger();
  ASSERT_EQ(f.boxes->messages.size(), 1u);
  EXPECT_TRUE(f.boxes->messages[0].text.contains(QStringLiteral("no est\u00e1 configurada")));
  EXPECT_TRUE(f.t.opened(0).empty());

  f.t->core.product.ServerBaseUrl = QStringLiteral("https://servidor.example/PC/V2/");
  w.Tool.at(7)->click();
  const auto opened = f.t.opened(1);
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0].rfind("https://servidor.example/PC/V2/licenses/GoogleMap.php?Zoom=", 0), 0u) << opened[0];

  f.t->core.product.WebSiteUrl = QStringLiteral("file:///etc/");
  w.MenuRight_Click(5);
  EXPECT_EQ(f.boxes->messages.size(), 2u);
  EXPECT_EQ(f.t.opened(0).size(), 1u);
}

// Pictures of the map at work on the bundled data, for a person to look at: the balloon, the
// context menu and a pan preview. Skipped without the bundled data folder.
TEST(FmainMap, PicturesOnTheBundledData) {
  const char* env = std::getenv("TRAMANTA_BUNDLED_DATA");
  if (!env || !std::filesystem::exists(std::filesystem::path(env) / "31302.stp")) GTEST_SKIP() << "no bundled data";
  const std::filesystem::path folder(env);
  MainWindow f;
  MapView::LoadTileGrid(folder, f.t->map->grid);
  MapPaint::LoadMapLayers(folder, folder, *f.t->map);
  Fmain& w = f.Open(1400, 900);
  MapView::MapState& m = *f.t->map;
  MapView::CenterMapAt(m.view, -103.35f, 20.67f, 150000, m.map);
  w.PaintMap();
  const QPoint middle(w.Map->width() / 2, w.Map->height() / 2);
  MoveTo(w, middle);
  w.MenuRight_Click(4);
  QTest::mouseClick(w.Map, Qt::RightButton, {}, middle + QPoint(-250, 120));
  f.SaveShot(w, "fmainmap-balloon-menu.png");
  const QRect mark = w.Label.at(21)->geometry();
  EXPECT_TRUE(w.Map->rect().contains(mark)) << "close mark outside the map";
  const QRect menu = w.PictureBox3->geometry();
  for (auto* item : w.PictureBox3->MenuRight) {
    EXPECT_LE(item->x() + item->sizeHint().width(), menu.width()) << item->text().toStdString();
    EXPECT_LE(item->y() + item->height(), menu.height()) << item->text().toStdString();
  }
  MoveTo(w, middle + QPoint(-400, -200));
  QTest::mousePress(w.Map, Qt::LeftButton, {}, middle);
  QTest::mouseMove(w.Map, middle + QPoint(180, 90));
  f.SaveShot(w, "fmainmap-pan-preview.png");
  QTest::mouseRelease(w.Map, Qt::LeftButton, {}, middle + QPoint(180, 90));
  f.SaveShot(w, "fmainmap-pan-done.png");
  // The hover marker on a town in view.
  for (const auto& c : m.cities.c31051) {
    const QPoint at(MapView::LonToMapX(m.view, c.Lon) / 15, MapView::LatToMapY(m.view, c.Lat) / 15);
    if (!w.Map->rect().adjusted(20, 60, -20, -20).contains(at)) continue;
    MoveTo(w, at + QPoint(3, 2));
    EXPECT_TRUE(w.ShpSel->isVisible());
    EXPECT_FALSE(w.Map->toolTip().isEmpty());
    f.SaveShot(w, "fmainmap-hover-town.png");
    break;
  }
}
