/*
 * Checks the route-file opener among the default startup steps. It opens a places-only document
 * named as on the command line, loads its five places into the session, records the file name and
 * shows no message.
 */
#include <gtest/gtest.h>

#include "app/places/SavedRouteFile.h"
#include "app/startup/Startup.h"
#include "tests/app/core/CoreTestSupport.h"
#include "tests/app/places/RouteFileFixtures.h"

TEST(StartupRouteFile, TheFileNamedOnTheCommandLineIsOpened) {
  coretest::TestApp t;
  Startup::Session s(*t);
  const QString path = t.path("inicio.trv");
  tramanta::test::WriteFileBytes(path.toStdString(),
                                 SavedRouteFile::FormatDocument(placestest::SamplePlaces(), nullptr));
  StartupSteps steps = DefaultStartupSteps();
  ASSERT_TRUE(steps.OpenRouteFile);
  steps.OpenRouteFile(s, path);
  EXPECT_EQ(t->places.locations.Count(), 5);
  EXPECT_EQ(t->places.locations.SavedLocations[4].Name, "Cliente Ñandú");
  EXPECT_EQ(t->places.CurrentFileName, path);
  EXPECT_TRUE(t.boxes->messages.empty());
}
