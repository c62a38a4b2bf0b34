// The first-run tutorial: its steps by the panel's button and by the workflow's milestones.
#include <gtest/gtest.h>

#include "app/core/CoreSettings.h"
#include "tests/app/mainwindow/MainWindowFixture.h"

using mainwindowtest::MainWindow;
using FmainWidgets::Px;

namespace {

QString Title(const Fmain& w) { return w.ImgWizard->isVisible() ? w.Label.at(60)->text() : QString(); }

void Next(Fmain& w) {
  QTest::mouseClick(w.Label[45], Qt::LeftButton);
  QApplication::processEvents();  // a newly shown tab laid out
}

QRect InWindow(const Fmain& w, const QWidget* widget) {
  return QRect(widget->mapTo(w.ImgWizard->parentWidget(), QPoint(0, 0)), widget->size());
}

// The panel hides nothing of the tabs (their figures and controls), stands whole below the
// map's toolbar, and its pointer is level with what it points at.
void ExpectBesideItsTarget(const Fmain& w, std::vector<const QWidget*> targets) {
  SCOPED_TRACE(Title(w).toStdString());
  ASSERT_TRUE(w.ImgWizard->isVisible());
  const QRect panel = w.ImgWizard->geometry();
  EXPECT_FALSE(panel.intersects(InWindow(w, w.Tabs)));
  EXPECT_FALSE(panel.intersects(InWindow(w, w.ToolStrip)));
  EXPECT_TRUE(QRect(QPoint(0, 0), w.ImgWizard->parentWidget()->size()).contains(panel));
  EXPECT_EQ(w.PictureBox13->isVisible(), !targets.empty());
  if (targets.empty()) return;
  QRect aim = InWindow(w, targets.front());
  for (const QWidget* t : targets) aim |= InWindow(w, t);
  const int pointer = InWindow(w, w.PictureBox13).center().y();
  EXPECT_GE(pointer, aim.top());
  EXPECT_LE(pointer, aim.bottom());
}

}  // namespace

TEST(FmainWizard, TheButtonWalksTheFirstStepsAndTheSettingEndsItForLaterRuns) {
  MainWindow m;
  Fmain& w = m.Open();
  ASSERT_EQ(m.t->core.WizardStep, 0);
  EXPECT_FALSE(w.ImgWizard->isVisible());
  w.ShowWizard();
  EXPECT_EQ(m.t->settings.GetSetting(CoreSettings::kAppName, "Config", "Config10"), QStringLiteral("9"));
  EXPECT_EQ(Title(w), QStringLiteral("Tutorial"));
  EXPECT_EQ(w.Label[61]->text(), QStringLiteral("\nSiga estos sencillos pasos para calcular una ruta f\u00e1cilmente."));
  EXPECT_EQ(w.Label[45]->text(), QStringLiteral("Siguiente"));
  EXPECT_FALSE(w.PictureBox13->isVisible());
  EXPECT_EQ(w.ImgWizard->pos(), QPoint(Px(8940), Px(3270)));
  Next(w);
  EXPECT_EQ(Title(w), QStringLiteral("Paso # 1"));
  EXPECT_TRUE(w.PictureBox13->isVisible());
  ExpectBesideItsTarget(w, {w.GridVehicles});
  Next(w);
  EXPECT_EQ(Title(w), QStringLiteral("Paso # 2"));
  Next(w);
  EXPECT_EQ(Title(w), QStringLiteral("Paso # 3"));
  EXPECT_EQ(w.Label[45]->text(), QStringLiteral("Cerrar"));
  Next(w);
  EXPECT_FALSE(w.ImgWizard->isVisible());
  EXPECT_EQ(m.t->core.WizardStep, 5);
}

TEST(FmainWizard, MilestonesJumpAheadOnceAndStep9EndsItForGood) {
  MainWindow m;
  Fmain& w = m.Open();
  w.ShowWizard();
  Next(w);  // step 1 shown
  w.SetRoutePoint(Places::RoutePoint::Origin, -103.35f, 20.67f, "Guadalajara");
  EXPECT_EQ(Title(w), QStringLiteral("Paso # 1"));
  w.SetRoutePoint(Places::RoutePoint::Destination, -100.31f, 25.68f, "Monterrey");
  EXPECT_EQ(Title(w), QStringLiteral("Calcular ruta"));
  QApplication::processEvents();
  ExpectBesideItsTarget(w, {w.BtnCalculate});
  Next(w);  // "Cerrar" shows step 6, which hides the panel
  EXPECT_FALSE(w.ImgWizard->isVisible());
  w.SetRoutePoint(Places::RoutePoint::Destination, -99.13f, 19.43f, "Ciudad de M\u00e9xico");
  EXPECT_FALSE(w.ImgWizard->isVisible());  // step 5 is not shown again
  // A calculation's success (the driver moves the step to 7) shows the reports on the results tab.
  m.t->core.WizardStep = 7;
  w.ShowWizard();
  EXPECT_EQ(Title(w), QStringLiteral("Reportes"));
  EXPECT_EQ(w.Tabs->currentIndex(), 1);
  Next(w);
  EXPECT_EQ(Title(w), QStringLiteral("Resultados de su ruta"));
  w.Tabs->setCurrentIndex(2);
  Next(w);
  EXPECT_EQ(Title(w), QStringLiteral("\u00a1Listo!"));
  EXPECT_EQ(w.Tabs->currentIndex(), 2);  // step 9 leaves the tab as it is
  EXPECT_FALSE(w.PictureBox13->isVisible());
  Next(w);
  EXPECT_FALSE(w.ImgWizard->isVisible());
  for (int i = 0; i < 3; ++i) w.ShowWizard();
  EXPECT_FALSE(w.ImgWizard->isVisible());
}

TEST(FmainWizard, AtASmallScreenEveryTipStandsBesideWhatItPointsAt) {
  MainWindow m;
  Fmain& w = m.Open(1366, 768);
  w.ShowWizard();
  QApplication::processEvents();
  ExpectBesideItsTarget(w, {});
  Next(w);
  ExpectBesideItsTarget(w, {w.GridVehicles});
  Next(w);
  ExpectBesideItsTarget(w, {w.Check.at(0)->parentWidget()});
  Next(w);
  ExpectBesideItsTarget(w, {w.Label.at(2)});
  Next(w);
  w.SetRoutePoint(Places::RoutePoint::Origin, -103.35f, 20.67f, "Guadalajara");
  w.SetRoutePoint(Places::RoutePoint::Destination, -100.31f, 25.68f, "Monterrey");
  QApplication::processEvents();
  ExpectBesideItsTarget(w, {w.BtnCalculate});
  // The results tab shows the rest of the tips, over the map rather than the results.
  w.SelectTab(1);
  QApplication::processEvents();
  ExpectBesideItsTarget(w, {w.BtnCalculate});
  Next(w);
  m.t->core.WizardStep = 7;
  w.ShowWizard();
  QApplication::processEvents();
  std::vector<const QWidget*> reports;
  for (const auto& [index, frame] : w.BtnReport) reports.push_back(frame);
  ExpectBesideItsTarget(w, reports);
  Next(w);
  ExpectBesideItsTarget(w, {w.LblDistance});
  Next(w);
  ExpectBesideItsTarget(w, {});
}

// In a window too short for the panel to stand whole below the map's toolbar, the toolbar wins:
// the panel never covers it, whichever step is shown.
TEST(FmainWizard, InAWindowTooShortForThePanelItStaysBelowTheMapsToolbar) {
  MainWindow m;
  Fmain& w = m.Open();
  // The window's own minimum keeps it taller than this; lifted, so that the panel's place must be
  // chosen between the toolbar and the window's foot.
  w.setMinimumSize(1, 1);
  w.resize(1366, 140);
  QApplication::processEvents();
  w.ShowWizard();
  QApplication::processEvents();
  const QWidget* window = w.ImgWizard->parentWidget();
  const int toolbarBottom = InWindow(w, w.ToolStrip).bottom();
  ASSERT_LT(window->height() - w.ImgWizard->height(), toolbarBottom)
      << "the window is tall enough for the panel: " << window->height();
  for (const char* title : {"Tutorial", "Paso # 1", "Paso # 2", "Paso # 3"}) {
    SCOPED_TRACE(title);
    ASSERT_EQ(Title(w), QString::fromUtf8(title));
    EXPECT_GT(w.ImgWizard->geometry().top(), toolbarBottom);
    EXPECT_FALSE(w.ImgWizard->geometry().intersects(InWindow(w, w.ToolStrip)));
    Next(w);
  }
}
