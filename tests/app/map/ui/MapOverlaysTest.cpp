// The map's overlay widgets: the menu box stays whole inside the map, the marker follows its
// twips, and the pan preview shifts the back buffer over the land colour.
#include <QtTest/QTest>
#include <gtest/gtest.h>

#include "app/map/MapState.h"
#include "app/map/ui/MapOverlays.h"
#include "platform/ui/SplashWindow.h"
#include "tests/app/core/CoreTestSupport.h"

TEST(MapMenuBox, OpensAtThePointUpAndLeftAndStaysInsideTheMap) {
  coretest::QtApp();
  QWidget map;
  map.resize(600, 400);
  MapOverlays::MapMenuBox box(&map);
  box.ShowAt(3000 - 200, 1500 - 200, 15);
  EXPECT_EQ(box.pos(), QPoint(186, 86));
  box.ShowAt(590 * 15 - 200, 395 * 15 - 200, 15);  // a release at the bottom-right corner
  EXPECT_EQ(box.geometry().right(), 599);
  EXPECT_EQ(box.geometry().bottom(), 399);
  for (auto* item : box.MenuRight) EXPECT_LE(item->geometry().right(), box.width() - 1) << item->text().toStdString();
}

TEST(MapMenuBox, HighlightFollowsThePointer) {
  coretest::QtApp();
  QWidget map;
  MapOverlays::MapMenuBox box(&map);
  auto colour = [&](int i) { return box.MenuRight[static_cast<size_t>(i)]->palette().color(QPalette::WindowText); };
  box.ItemMouseMove(2);
  EXPECT_EQ(colour(2), QColor(1, 36, 118));
  EXPECT_EQ(colour(5), QColor(192, 0, 0));
  box.ItemMouseMove(5);
  EXPECT_EQ(colour(2), QColor(Qt::black));
  EXPECT_EQ(colour(5), QColor(1, 36, 118));
  box.BoxMouseMove();
  EXPECT_EQ(colour(5), QColor(128, 0, 0));
}

// A press on an item and a release dragged off it chooses nothing; a click on it chooses it.
TEST(MapMenuBox, ReleaseOffTheItemChoosesNothing) {
  coretest::QtApp();
  QWidget map;
  map.resize(600, 400);
  MapOverlays::MapMenuBox box(&map);
  std::vector<int> chosen;
  box.clicked = [&](int i) { chosen.push_back(i); };
  map.show();
  box.ShowAt(1500, 1500, 15);
  platform::ui::ClickableLabel* item = box.MenuRight[2];
  const QPoint inside(10, item->height() / 2), below(10, item->height() + 30), left(-20, item->height() / 2);
  for (const QPoint off : {below, left}) {
    QTest::mousePress(item, Qt::LeftButton, {}, inside);
    QTest::mouseRelease(item, Qt::LeftButton, {}, off);
  }
  EXPECT_TRUE(chosen.empty());
  QTest::mouseClick(item, Qt::LeftButton, {}, inside);
  EXPECT_EQ(chosen, std::vector<int>{2});
}

TEST(PanPreview, BackBufferShiftedOverLand) {
  coretest::QtApp();
  platform::gdi::PictureBox back(40, 30), visible(40, 30);
  back.Clear(platform::gdi::RGB(0, 0, 255));
  MapOverlays::DrawPanPreview(visible, back.Image(), 10 * 15, -5 * 15);
  EXPECT_EQ(visible.PixelAt(5, 5), MapView::kLand);      // uncovered on the left
  EXPECT_EQ(visible.PixelAt(20, 26), MapView::kLand);    // and at the bottom
  EXPECT_EQ(visible.PixelAt(20, 10), platform::gdi::RGB(0, 0, 255));
}

TEST(HoverMarker, PlacedAndSizedFromItsTwipsAndHiddenWithoutObject) {
  coretest::QtApp();
  QWidget map;
  map.resize(600, 400);
  map.show();
  MapOverlays::HoverMarker marker(&map);
  marker.Apply({true, platform::gdi::RGB(255, 0, 0), 195, 1500, 3000}, 15);
  EXPECT_EQ(marker.geometry(), QRect(100, 200, 13, 13));
  EXPECT_TRUE(marker.isVisible());
  marker.Apply({}, 15);
  EXPECT_FALSE(marker.isVisible());
}
