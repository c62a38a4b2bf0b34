// Saves a picture of a window into the test output folder, for a person to look at.
#pragma once
#include <QTest>
#include <QWidget>

#include "tests/support/TestEnv.h"

namespace placestest {

inline void SaveShot(QWidget& window, const char* name) {
  QTest::qWait(50);  // let the window lay itself out and paint
  window.grab().save(QString::fromStdString((tramanta::test::TestOutputDir() / name).string()));
}

}  // namespace placestest
