// The text report window: the boxes it opens with, the flags its button hands to the report
// (the alerts after the sections whatever the order of ticking), Esc only from its title.
#include <QKeyEvent>
#include <QTest>
#include <fstream>
#include <sstream>

#include "app/reports/ui/ExportWindows.h"
#include "app/route/RouteUi.h"
#include "tests/app/reports/exports/ExportTestSupport.h"

using namespace RouteExports;

namespace {

class Window : public exporttest::ExportFixture {
 protected:
  void SetUp() override {
    coretest::QtApp();
    ExportFixture::SetUp();
  }
  RouteUi ui;
};

// Binary mode keeps "\r\n" as written, which the empty report's check compares byte for byte.
std::string Read(const QString& path) {
  std::ifstream in(path.toStdString(), std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

}  // namespace

TEST_F(Window, OpensWithTheSummaryOnlyAndHandsTheTickedBlocks) {
  FormReport2 w(app, ui);
  // A fresh window has only the summary ticked, and Check[1] starts disabled.
  const TextBlocks first = w.Blocks();
  EXPECT_EQ(first.summary, 1);
  EXPECT_EQ(first.itinerary + first.stops + first.tolls + first.alerts + first.vehicle + first.segments, 0);
  EXPECT_FALSE(w.Check[1]->isEnabled());
  // The shown window is saved as a picture only when EXPORT_WINDOW_PNG names a file.
  if (const char* shot = std::getenv("EXPORT_WINDOW_PNG")) {
    w.show();
    QTest::qWait(50);
    w.grab().save(QString::fromUtf8(shot));
  }
  w.Check[4]->setChecked(true);  // alerts ticked before the sections
  w.Check[7]->setChecked(true);
  int focused = 0;
  // Counts calls: the report click calls focusMap once and hides the window.
  w.focusMap = [&] { ++focused; };
  dialogs->names = {Target("ventana.txt")};
  w.BtnReport_Click();
  EXPECT_EQ(focused, 1);
  EXPECT_FALSE(w.isVisible());
  const std::string doc = Read(Target("ventana.txt"));
  const size_t sections = doc.find("TRAMOS OFICIALES NOM-012");
  const size_t alerts = doc.find("ALERTAS DE CONECTIVIDAD NOM-012");
  ASSERT_NE(sections, std::string::npos);
  ASSERT_NE(alerts, std::string::npos);
  // The sections come before the alerts in the file, even though the alerts box was ticked first.
  EXPECT_LT(sections, alerts);
}

TEST_F(Window, NoBoxStillRunsTheReportAndEscClosesOnlyFromTheTitle) {
  FormReport2 w(app, ui);
  // With the summary unticked no box is ticked at all, yet the report still writes a file holding
  // only a line break.
  w.Check[0]->setChecked(false);
  dialogs->names = {Target("vacio.txt")};
  w.BtnReport_Click();
  EXPECT_EQ(Read(Target("vacio.txt")), "\r\n");

  FormReport2 v(app, ui);
  v.show();
  v.SetFocusForm();
  int focused = 0;
  v.focusMap = [&] { ++focused; };
  QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
  // Esc sent to the text box or to the window itself does nothing; only Esc on the title calls
  // focusMap.
  QApplication::sendEvent(v.TextTemp, &esc);
  QApplication::sendEvent(&v, &esc);
  EXPECT_EQ(focused, 0);
  EXPECT_TRUE(v.isVisible());
  QApplication::sendEvent(v.ImgTitle, &esc);
  EXPECT_EQ(focused, 1);
}
