/*
 * Exercises Printer writing to a PDF file. Text lines and pictures are drawn at CurrentX and
 * CurrentY in twips, each PrintLine moves CurrentY down, NewPage returns it to 0, and EndDoc
 * finishes the file and reports whether it was written. Results are checked in the raw bytes, by
 * the %PDF signature and by counting page objects, or with pdftotext for word positions. A Printer
 * made with an empty path holds its output until SetPdfFile supplies one.
 */
#include "platform/printer/Printer.h"

#include <gtest/gtest.h>

#include <QGuiApplication>

#include "tests/platform/pdf/PdfReadBack.h"
#include "tests/support/TestEnv.h"

using platform::printer::Printer;

namespace {
QGuiApplication& App() {
  static int argc = 1;
  static char name[] = "test";
  static char* argv[] = {name, nullptr};
  static QGuiApplication app(argc, argv);
  return app;
}
}  // namespace

TEST(Printer, PrintsTextAndPictureIntoAPage) {
  App();
  tramanta::test::TempDir dir;
  Printer p(dir / "page.pdf");
  EXPECT_EQ(p.DeviceName(), "PDF");
  p.SetColorMode(true);
  p.FontSize = 10;
  p.FontBold = true;
  p.PrintLine("Tramanta    Ver 1.0");
  double afterOne = p.CurrentY;
  EXPECT_GT(afterOne, 0);
  // Even an empty line moves CurrentY down.
  p.PrintLine("");
  EXPECT_GT(p.CurrentY, afterOne);
  QImage img(80, 100, QImage::Format_RGB32);
  img.fill(Qt::blue);
  p.PaintPicture(img, 100, 1300, 1200, 1600);
  EXPECT_TRUE(p.EndDoc());
  std::string pdf = tramanta::test::ReadFileBytes(dir / "page.pdf");
  EXPECT_EQ(pdf.substr(0, 4), "%PDF");
}

// Without a file name nothing starts (Qt would only warn) until one is given.
TEST(Printer, APdfWithoutANameWaitsForOne) {
  App();
  tramanta::test::TempDir dir;
  Printer p{std::filesystem::path{}};
  EXPECT_TRUE(p.NeedsPdfFile());
  EXPECT_EQ(p.DeviceName(), "PDF");
  p.PrintLine("x");
  p.SetPdfFile(dir / "later.pdf");
  EXPECT_FALSE(p.NeedsPdfFile());
  EXPECT_EQ(p.PdfFile(), dir / "later.pdf");
  p.PrintLine("y");
  EXPECT_TRUE(p.EndDoc());
  EXPECT_EQ(tramanta::test::ReadFileBytes(dir / "later.pdf").substr(0, 4), "%PDF");
}

TEST(Printer, UnwritableOutputFailsQuietly) {
  App();
  tramanta::test::TempDir dir;
  // The missing folders make EndDoc return false rather than throw.
  Printer p(dir / "no" / "such" / "page.pdf");
  p.PrintLine("x");
  EXPECT_FALSE(p.EndDoc());
}

TEST(Printer, TabbedLinesAndASecondPage) {
  App();
  tramanta::test::TempDir dir;
  Printer p(dir / "pages.pdf");
  const double height = p.PageHeight();
  EXPECT_GT(height, 10000);  // an A4 or letter page is some 15,000 twips high
  EXPECT_GT(p.PageWidth(), 8000);  // and some 11,500 twips wide
  EXPECT_LT(p.PageWidth(), height);
  p.PrintLine("Kms cargado    \t\t\t900.25 Kms");
  p.NewPage();
  EXPECT_EQ(p.CurrentY, 0);
  p.PrintLine("segunda");
  EXPECT_TRUE(p.EndDoc());
  const std::string pdf = tramanta::test::ReadFileBytes(dir / "pages.pdf");
  size_t pages = 0;
  // Each page object carries "/Type /Page", and the page tree's "/Type /Pages" shares that prefix;
  // the 12-character comparison leaves the page tree out of the count.
  for (size_t at = pdf.find("/Type /Page"); at != std::string::npos; at = pdf.find("/Type /Page", at + 1))
    pages += pdf.compare(at, 12, "/Type /Pages") != 0;
  EXPECT_EQ(pages, 2u);
}

TEST(Printer, ATabMovesToTheNextHalfInchFromTheLineStart) {
  App();
  if (!pdftest::HaveTool("pdftotext")) GTEST_SKIP() << "poppler-utils not installed";
  tramanta::test::TempDir dir;
  Printer p(dir / "tabs.pdf");
  struct Case {
    const char* line;
    const char* label;
    const char* value;
    double halfInches;  // from the label's start to the value's
  } cases[] = {
      {"Km\tuno", "Km", "uno", 1},
      {"Km\t\tdos", "Km", "dos", 2},
      {"Km\t\t\ttres", "Km", "tres", 3},
      {"\tcuatro", nullptr, "cuatro", 1},
      // A label wider than one stop: its first tab goes to the stop after its end.
      {"Kilometraje recorrido\tcinco", "Kilometraje", "cinco", 3},
      {"Costo por Km     \t\t\tseis", "Costo", "seis", 5},
  };
  // 1440 twips is one inch, and each case is drawn 400 twips below the last.
  double y = 1440;
  for (const Case& c : cases) {
    // Each line starts at the same x, so every label's left edge matches the first one's and tab
    // stops can be measured from there.
    p.CurrentX = 1000;
    p.CurrentY = y;
    p.PrintLine(c.line);
    y += 400;
  }
  ASSERT_TRUE(p.EndDoc());
  const pdftest::ReadBack back = pdftest::Read(QString::fromStdString((dir / "tabs.pdf").string()));
  ASSERT_TRUE(back.ok);
  const pdftest::Word* first = back.Find(QStringLiteral("Km"));
  ASSERT_NE(first, nullptr);
  const double lineStart = first->left;  // every line starts 1000 twips from the left
  constexpr double kHalfInch = 12.7;     // mm
  for (const Case& c : cases) {
    const pdftest::Word* value = back.Find(QString::fromLatin1(c.value));
    ASSERT_NE(value, nullptr) << c.line << ": the value is not on the page";
    if (c.label) {
      EXPECT_NEAR(back.Find(QString::fromLatin1(c.label))->left, lineStart, 0.3) << c.line;
    }
    // A value's offset from the line start is a whole number of half inches of 12.7 mm each; three
    // tabs after "Km" put "tres" 38.1 mm along.
    EXPECT_NEAR(value->left - lineStart, c.halfInches * kHalfInch, 0.3) << c.line;
  }
}
