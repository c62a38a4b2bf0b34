/*
 * Drives the notice, about and setup dialogs against a TestApp, which records the pages it is
 * asked to open, the message boxes it shows and the settings it stores, so each test can check
 * them. Each test sets the core fields a dialog reads before building it. It then acts through the
 * dialog's click handlers or real mouse clicks and checks the labels, the opened addresses, the
 * shown messages and the stored values.
 */
#include <gtest/gtest.h>

#include <QTest>

#include "app/core/CoreSettings.h"
#include "app/core/ui/FormNotice.h"
#include "app/core/ui/FormSetup.h"
#include "tests/app/core/CoreTestSupport.h"

using coretest::TestApp;

TEST(FormNotice, ShowsTheNoticeAndOpensTheNoticesPage) {
  TestApp t;
  t->core.product.WebSiteUrl = "https://example.invalid/";
  // The text holds markup, and the plain-text format check shows that it is displayed literally
  // rather than rendered.
  t->core.notice = {"12", "Nuevas casetas", "<b>Texto</b> del aviso"};
  FormNotice f(*t);
  EXPECT_EQ(f.windowTitle(), "Aviso");
  EXPECT_EQ(f.LblTitle->text(), "Nuevas casetas");
  EXPECT_EQ(f.LblText->text(), "<b>Texto</b> del aviso");
  EXPECT_EQ(f.LblText->textFormat(), Qt::PlainText);
  // The link opens the notices page, built by appending PC/Info/Avisos.html to WebSiteUrl.
  emit f.LblLink->clicked();
  EXPECT_EQ(t.opened(), std::vector<std::string>{"https://example.invalid/PC/Info/Avisos.html"});
}

TEST(FormHelp, ShowsTheVersionAndOpensTheMakersPages) {
  TestApp t;
  t->core.product = CoreSettings::ReadProductConstants(*t);
  t->core.product.WebSiteUrl = "https://example.invalid/";
  t->core.product.WebSiteText = "example.invalid";
  t->core.VersionText = "0.1.31";
  FormHelp f(*t);
  EXPECT_EQ(f.windowTitle(), "Acerca de...");
  EXPECT_EQ(f.LblVersion->text(), "Versi\u00f3n 0.1.31");
  EXPECT_EQ(f.LblWebSite->text(), "example.invalid");
  // The terms, privacy and web-site handlers each open one address, and the expected list keeps
  // their call order.
  f.LblTerms_Click();
  f.LblPrivacy_Click();
  f.LblWebSite_Click();
  EXPECT_EQ(t.opened(3), (std::vector<std::string>{"https://example.invalid/PC/Info/8.html",
                                                  "https://example.invalid/PC/Info/8b.html",
                                                  "https://example.invalid/"}));
}

TEST(FormHelp, ItsCloseButtonEndsItAndEveryTextFits) {
  TestApp t;
  t->core.product = CoreSettings::ReadProductConstants(*t);
  // A long site text makes the width check meaningful, because the dialog must give LblWebSite
  // room for all of it.
  t->core.product.WebSiteText = "www.ejemplo-de-un-sitio.com.mx";
  t->core.VersionText = "0.1.31";
  FormHelp f(*t);
  f.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&f));
  // Each label must be at least as wide as its text's advance in its own font, so no text is
  // clipped once the window is shown; the trace names the failing text.
  for (QLabel* l : {f.LblTitle, f.LblVersion, f.LblCredit, static_cast<QLabel*>(f.LblWebSite),
                    static_cast<QLabel*>(f.LblTerms), static_cast<QLabel*>(f.LblPrivacy)})
    EXPECT_GE(l->width(), l->fontMetrics().horizontalAdvance(l->text())) << l->text().toStdString();
  EXPECT_TRUE(f.BtnClose->isVisible());
  EXPECT_GE(f.width(), 320);  // room around the texts
  // Close hides the dialog and sets its result to Accepted.
  QTest::mouseClick(f.BtnClose, Qt::LeftButton);
  EXPECT_FALSE(f.isVisible());
  EXPECT_EQ(f.result(), QDialog::Accepted);
}

TEST(FormHelp, NoWebSiteOpensNothingAndSaysWhy) {
  // Neither ReadProductConstants nor WebSiteUrl is set here, so the terms click has no address to
  // open and must explain why with one message.
  TestApp t;
  FormHelp f(*t);
  f.show();
  QTest::mouseClick(f.LblTerms, Qt::LeftButton);
  EXPECT_TRUE(t.opened(0).empty());
  ASSERT_EQ(t.boxes->messages.size(), 1u);
  EXPECT_EQ(t.boxes->messages[0].text, QStringLiteral("La direcci\u00f3n de la p\u00e1gina no est\u00e1 configurada."));
}

TEST(FormSetup, SaveStoresEveryBoxAndResetThenCancelChangesNothing) {
  TestApp t;
  t->core.prefs = {};
  t->core.prefs[CoreSettings::TollVat] = 1;
  {
    FormSetup f(*t);
    // Reset checks box 0 while box 11 keeps the state it loaded with, and Cancel must then leave
    // both the preferences and the stored Config4 key as they were.
    f.BtnReset_Click();
    EXPECT_TRUE(f.Check[0]->isChecked());
    EXPECT_TRUE(f.Check[11]->isChecked());  // keeps its state
    f.BtnCancel_Click();
  }
  EXPECT_EQ(t->core.prefs[0], 0);
  EXPECT_EQ(t->settings.GetSetting(CoreSettings::kAppName, "Config", "Config4", "-"), "-");

  bool repainted = false;
  // The callback passed as the second argument is run on save; the flag proves that Save calls it.
  FormSetup f(*t, [&] { repainted = true; });
  f.Check[3]->setChecked(true);
  f.Check[11]->setChecked(false);
  f.BtnSave_Click();
  EXPECT_TRUE(repainted);
  EXPECT_EQ(t->core.prefs[3], 1);
  EXPECT_EQ(t->core.prefs[11], 0);
  // Box 3 is stored under Config7, box 11 under Config15 and box 0 under Config4, so box i goes to
  // Config(i+4) as the text "1" or "0".
  EXPECT_EQ(t->settings.GetSetting(CoreSettings::kAppName, "Config", "Config7"), "1");
  EXPECT_EQ(t->settings.GetSetting(CoreSettings::kAppName, "Config", "Config15"), "0");
  EXPECT_EQ(t->settings.GetSetting(CoreSettings::kAppName, "Config", "Config4"), "0");
  EXPECT_EQ(t->settings.GetSetting(CoreSettings::kAppName, "Config", "Config1", "-"), "-");  // not one of its boxes
}
