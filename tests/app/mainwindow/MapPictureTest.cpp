/*
 * Tests the map widget: it keeps the shared map state's back buffer the size of the window and
 * fits the country on first show, turns Qt keys into window-system key codes, and reports mouse
 * presses and releases in map twips with whether the release fell over the map. Each widget test
 * creates the application through coretest::QtApp before building the widget.
 */
#include "app/mainwindow/MapPicture.h"

#include <QApplication>
#include <QTest>
#include <gtest/gtest.h>

#include "app/map/MapState.h"
#include "tests/app/core/CoreTestSupport.h"

TEST(MapPicture, KeepsTheBackBufferTheSizeOfTheWindowAndFitsTheCountry) {
  coretest::QtApp();
  MapView::MapState state;
  MapPicture picture(state);
  picture.resize(320, 200);
  picture.show();
  QApplication::processEvents();
  ASSERT_NE(state.Map2, nullptr);
  EXPECT_EQ(state.Map2->Image().width(), 320);
  EXPECT_EQ(state.Map2->Image().height(), 200);
  // The first show fitted the country, so the scale is positive; the later resize must leave it
  // unchanged.
  const double fitted = state.view.Scale;
  EXPECT_GT(fitted, 0);
  picture.resize(640, 400);
  QApplication::processEvents();
  EXPECT_EQ(state.Map2->Image().width(), 640);
  EXPECT_EQ(state.view.Scale, fitted);  // a later resize keeps the user's view
}

TEST(MapPicture, KeysByTheirWindowSystemCodes) {
  struct Case {
    Qt::Key key;
    bool keypad;
    int code;
  };
  // Plus and Minus count only from the keypad (107, 109), digits only from the main row; any other
  // key gives 0.
  const Case cases[] = {{Qt::Key_Escape, false, 27}, {Qt::Key_PageUp, false, 33}, {Qt::Key_PageDown, false, 34},
                        {Qt::Key_Left, false, 37},   {Qt::Key_Up, false, 38},     {Qt::Key_Right, false, 39},
                        {Qt::Key_Down, false, 40},   {Qt::Key_1, false, 49},      {Qt::Key_5, false, 53},
                        {Qt::Key_Plus, true, 107},   {Qt::Key_Minus, true, 109},  {Qt::Key_Plus, false, 0},
                        {Qt::Key_1, true, 0},        {Qt::Key_A, false, 0}};
  for (const Case& c : cases) EXPECT_EQ(MapPicture::KeyCode(c.key, c.keypad), c.code) << c.key;
}

TEST(MapPicture, PointerEventsInMapTwipsAndWhetherTheReleaseWasOverTheMap) {
  coretest::QtApp();
  MapView::MapState state;
  MapPicture picture(state);
  picture.resize(320, 200);
  picture.show();
  QApplication::processEvents();
  std::vector<std::string> seen;
  picture.mouseDown = [&](int b, double x, double y) { seen.push_back("down " + std::to_string(b) + " " + std::to_string(int(x)) + "," + std::to_string(int(y))); };
  picture.mouseUp = [&](int b, double x, double, bool inside) { seen.push_back("up " + std::to_string(b) + " " + std::to_string(int(x)) + (inside ? " in" : " out")); };
  QTest::mousePress(&picture, Qt::RightButton, {}, QPoint(10, 20));
  QTest::mouseRelease(&picture, Qt::RightButton, {}, QPoint(10, 20));
  QTest::mousePress(&picture, Qt::LeftButton, {}, QPoint(100, 20));
  QTest::mouseRelease(&picture, Qt::LeftButton, {}, QPoint(400, 20));
  // At 15 twips per pixel, pixel (10, 20) becomes 150,300. The right button reports 2 and the left
  // 1. The release at x 400 lies past the 320-pixel width, so it reads 6000 and "out".
  EXPECT_EQ(seen, (std::vector<std::string>{"down 2 150,300", "up 2 150 in", "down 1 1500,300", "up 1 6000 out"}));
}
