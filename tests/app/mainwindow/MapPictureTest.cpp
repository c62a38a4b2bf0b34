#include "app/mainwindow/MapPicture.h"

#include <QApplication>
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
  const double fitted = state.view.Scale;
  EXPECT_GT(fitted, 0);
  picture.resize(640, 400);
  QApplication::processEvents();
  EXPECT_EQ(state.Map2->Image().width(), 640);
  EXPECT_EQ(state.view.Scale, fitted);  // a later resize keeps the user's view
}
