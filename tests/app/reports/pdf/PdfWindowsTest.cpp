// The report, quote and company windows over the builders.
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QTest>

#include "app/reports/ui/ReportForms.h"
#include "tests/app/reports/pdf/PdfTestSupport.h"
#include "tests/support/TestEnv.h"

using namespace pdftest;

namespace {

// Fixture for the three windows: SetUp gives the held route a three-row itinerary and a total cost
// text, and each test builds its window over app and ui. The member focused counts how often a
// window asks to focus the map.
class Windows : public PdfFixture {
 protected:
  void SetUp() override {
    PdfFixture::SetUp();
    // Element 0 of the itinerary is a blank DirectionItem, followed by the origin row and then the
    // destination row.
    app.route.result.Itinerary = {DirectionItem{}, Item(ItemOrigin, "Origen en A"), Item(ItemDestination, "Destino en B")};
    // The quote window must show this total text in Label2.
    app.route.result.CostTexts[CostTotalText] = "$ 9,547.61";
  }
  RouteUi ui;
  int focused = 0;
};

}  // namespace

// Only section 0 starts ticked. Ticking section 5 and clicking report asks the scripted save
// dialog for a name and writes the PDF there. It then opens that file once, hides the window and
// calls focusMap exactly once.
TEST_F(Windows, ReportWindowPassesItsTickedSectionsAndCloses) {
  FormReport1 w(app, ui);
  w.focusMap = [this] { ++focused; };
  EXPECT_TRUE(w.Check[0]->isChecked());
  for (int i = 1; i <= 7; ++i) EXPECT_FALSE(w.Check[i]->isChecked()) << i;
  w.Check[5]->setChecked(true);
  // The queued name has no extension, and the file is expected as reporte.pdf, so the window adds
  // ".pdf" to it.
  dialogs->names = {t.path("reporte")};
  w.show();
  w.BtnReport_Click();
  EXPECT_FALSE(w.isVisible());
  EXPECT_EQ(focused, 1);
  ASSERT_TRUE(QFileInfo::exists(t.path("reporte.pdf")));
  EXPECT_EQ(t.opened(), std::vector<std::string>{t.path("reporte.pdf").toStdString()});
}

// The checks run in a fixed order: the client name is checked before the profit, and each refusal
// shows one message box and never reaches the save dialog. A name of spaces alone is refused,
// while " Cliente " with spaces around it passes.
TEST_F(Windows, QuoteWindowRefusesABlankClientOrProfit) {
  FormQuote w(app, ui);
  EXPECT_TRUE(w.Label2->text().contains(QStringLiteral("$ 9,547.61")));
  EXPECT_TRUE(w.ChkCost->isChecked());
  w.TxtName->setText(QStringLiteral("   "));
  w.BtnReport_Click();
  ASSERT_EQ(t.boxes->messages.size(), 1u);
  EXPECT_EQ(t.boxes->messages[0].text, QStringLiteral("Introduzca el nombre de su cliente."));
  w.TxtName->setText(QStringLiteral(" Cliente "));
  w.BtnReport_Click();
  ASSERT_EQ(t.boxes->messages.size(), 2u);
  EXPECT_EQ(t.boxes->messages[1].text, QStringLiteral("Introduzca el % de utilidad del servicio."));
  EXPECT_TRUE(dialogs->shown.empty());
  // A profit written with a decimal comma, "0,15", is accepted.
  w.TxtProfit->setText(QStringLiteral("0,15"));
  dialogs->names = {t.path("cotizacion.pdf")};
  w.BtnReport_Click();
  EXPECT_TRUE(QFileInfo::exists(t.path("cotizacion.pdf")));
}

// Typed and clicked: a profit that is not a number is refused in Spanish, no quote is made and
// the box gets the focus back.
TEST_F(Windows, QuoteWindowRefusesAProfitThatIsNotANumber) {
  FormQuote w(app, ui);
  w.show();
  // The short wait lets the shown window settle so that the typed keys and clicks reach its boxes.
  QTest::qWait(10);
  QTest::keyClicks(w.TxtName, QStringLiteral("Cliente"));
  QTest::keyClicks(w.TxtProfit, QStringLiteral("abc"));
  QTest::mouseClick(w.BtnReport, Qt::LeftButton);
  ASSERT_EQ(t.boxes->messages.size(), 1u);
  EXPECT_EQ(t.boxes->messages[0].text, QStringLiteral("Introduzca un valor num\u00e9rico v\u00e1lido en \"% de utilidad\"."));
  EXPECT_TRUE(w.isVisible());
  EXPECT_TRUE(dialogs->shown.empty());
  // After the refusal the profit box holds the focus again, so selectAll and the next typing
  // replace "abc".
  EXPECT_TRUE(w.TxtProfit->hasFocus());
  w.TxtProfit->selectAll();
  // A profit written with a percent sign, "15%", is accepted.
  QTest::keyClicks(w.TxtProfit, QStringLiteral("15%"));
  dialogs->names = {t.path("cotizacion.pdf")};
  QTest::mouseClick(w.BtnReport, Qt::LeftButton);
  // The count is still one, so the accepted click raised no box of its own.
  EXPECT_EQ(t.boxes->messages.size(), 1u);
  EXPECT_TRUE(QFileInfo::exists(t.path("cotizacion.pdf")));
}

// The name box starts empty, and the path box holds a single space before any logo is chosen.
// Saving with a logo writes 31806.stp in the data folder, and a new window reads the name and path
// back. Removing the logo and saving again deletes the file, and no message box appears at any
// step.
TEST_F(Windows, CompanyWindowShowsSavesAndRemovesTheLogo) {
  const QString logo = t.path("logo.png");
  // Writes a plain 40 by 20 blue PNG for the locate dialog to hand back.
  ScriptedHost::Plain(40, 20, Qt::blue).save(logo, "PNG");
  {
    // Each window sits in its own block, so the second window starts from what the first one saved
    // and not from its own fields.
    FormCompany w(app);
    EXPECT_EQ(w.TxtName->text(), QString());
    EXPECT_EQ(w.TxtPath->text(), QStringLiteral(" "));
    EXPECT_EQ(w.TxtName->maxLength(), 100);
    dialogs->names = {logo};
    w.BtnLocate_Click();
    // The path box shows the chosen path after the same leading space.
    EXPECT_EQ(w.TxtPath->text(), QStringLiteral(" ") + logo);
    w.TxtName->setText(QStringLiteral("Fletes del Norte"));
    w.BtnSave_Click();
  }
  EXPECT_TRUE(QFileInfo::exists(t.dataFolder() + QStringLiteral("/31806.stp")));
  {
    FormCompany w(app);
    EXPECT_EQ(w.TxtName->text(), QStringLiteral("Fletes del Norte"));
    EXPECT_EQ(w.TxtPath->text(), QStringLiteral(" ") + logo);
    w.BtnRemove_Click();
    w.BtnSave_Click();
  }
  EXPECT_FALSE(QFileInfo::exists(t.dataFolder() + QStringLiteral("/31806.stp")));
  EXPECT_TRUE(t.boxes->messages.empty());
}

// Grabs of both windows go to the test output folder to be looked at. For each window, every
// enabled label and check box that has no palette of its own must use the application's WindowText
// colour.
TEST_F(Windows, LabelsAndBoxesThatWorkAreNotDrawnGreyLikeDisabledOnes) {
  // Only the texts given a colour of their own may differ from the window's text colour.
  FormReport1 report(app, ui);
  FormCompany company(app);
  const QColor text = QApplication::palette().color(QPalette::WindowText);
  for (QDialog* w : {static_cast<QDialog*>(&report), static_cast<QDialog*>(&company)}) {
    w->show();
    QTest::qWait(50);
    w->grab().save(QString::fromStdString(
        (tramanta::test::TestOutputDir() / (w == &report ? "FormReport1.png" : "FormCompany.png")).string()));
    int checked = 0;
    for (QWidget* c : w->findChildren<QWidget*>()) {
      if (!qobject_cast<QLabel*>(c) && !qobject_cast<QCheckBox*>(c)) continue;
      // Widgets with WA_SetPalette were given a colour on purpose, and disabled ones are expected
      // to be grey, so both kinds are skipped.
      if (c->testAttribute(Qt::WA_SetPalette) || !c->isEnabled()) continue;
      EXPECT_EQ(c->palette().color(QPalette::WindowText), text)
          << w->windowTitle().toStdString() << ": " << c->property("text").toString().toStdString();
      ++checked;
    }
    // At least two widgets must be checked, so a window whose widgets were all skipped cannot pass
    // on an empty loop.
    EXPECT_GE(checked, 2) << w->windowTitle().toStdString();
  }
  // The quote's numbered steps are read like any text, not greyed like disabled ones.
  FormQuote quote(app, ui);
  // The step labels are found by their exact text, so any change in wording leaves found false and
  // fails the test.
  for (const char* step : {"Introduzca el nombre de su cliente",
                           "Seleccione otra informaci\u00f3n que quiera incluir en el documento"}) {
    bool found = false;
    for (QLabel* l : quote.findChildren<QLabel*>()) {
      if (l->text() != QString::fromUtf8(step)) continue;
      found = true;
      EXPECT_EQ(l->palette().color(QPalette::WindowText), text) << step;
    }
    EXPECT_TRUE(found) << step;
  }
  EXPECT_EQ(quote.Label2->palette().color(QPalette::WindowText), text);
}
