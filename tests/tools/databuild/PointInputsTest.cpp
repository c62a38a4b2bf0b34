#include "tools/databuild/PointInputs.h"

#include <gtest/gtest.h>

using namespace databuild;

// Natural Earth names airports in English ("General Rafael Buelna Int'l"); the map says
// "Internacional" where Spanish puts it: first, or right after "Aeropuerto".
TEST(PointInputs, AirportNamesSayInternacionalInSpanishOrder) {
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {
      {"General Rafael Buelna Int'l", "Internacional General Rafael Buelna"},
      {"Los Cabos International", "Internacional Los Cabos"},
      {"Aeropuerto General Rafael Buelna Int'l", "Aeropuerto Internacional General Rafael Buelna"},
      {"Aeropuerto Int'l", "Aeropuerto Internacional"},
      {"Aeropuerto Internacional Los Cabos", "Aeropuerto Internacional Los Cabos"},  // Spanish already
      {"Internacional Los Cabos Int'l", "Internacional Los Cabos"},                  // said once
      {"International Los Cabos", "Internacional Los Cabos"},                        // in place already
      {"Int'l", "Internacional"},
      {"George Bush Intercontinental", "George Bush Intercontinental"},
      {"Internationalist Field", "Internationalist Field"},  // only the whole word
      {"Field Internationalist", "Field Internationalist"},
      {"Del Bajio Int'l.", "Internacional Del Bajio."},      // the stop stays where it stood
      {"Gen. Heriberto Jara Int'l", "Internacional Gen. Heriberto Jara"},
      {"Ensenada", "Ensenada"},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(AirportName(c.in), c.out) << c.in;
}
