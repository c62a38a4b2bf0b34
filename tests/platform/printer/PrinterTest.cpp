#include "platform/printer/Printer.h"

#include <gtest/gtest.h>

#include <QGuiApplication>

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
  p.PrintLine("");
  EXPECT_GT(p.CurrentY, afterOne);
  QImage img(80, 100, QImage::Format_RGB32);
  img.fill(Qt::blue);
  p.PaintPicture(img, 100, 1300, 1200, 1600);
  EXPECT_TRUE(p.EndDoc());
  std::string pdf = tramanta::test::ReadFileBytes(dir / "page.pdf");
  EXPECT_EQ(pdf.substr(0, 4), "%PDF");
}

TEST(Printer, UnwritableOutputFailsQuietly) {
  App();
  tramanta::test::TempDir dir;
  Printer p(dir / "no" / "such" / "page.pdf");
  p.PrintLine("x");
  EXPECT_FALSE(p.EndDoc());
}
