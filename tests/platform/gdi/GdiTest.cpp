/*
 * Tests PictureBox, a drawing surface sized in pixels whose coordinates default to twips at 15 per
 * pixel, and the GDI-style functions that draw on it through hDC() in device pixels. Drawing state
 * set as fields (colors, FillStyle, DrawWidth, DrawStyle, the selected font) shapes every later
 * call. Results are read back pixel by pixel: Point takes scale units and GetPixel takes pixels,
 * and both give -1 outside the picture. Tests that draw or measure text call App() first so that a
 * GUI application exists.
 */
#include "platform/gdi/Gdi.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QImage>

#include "platform/gdi/PictureBox.h"
#include "tests/support/TestEnv.h"

using namespace platform::gdi;

namespace {
// Text drawing needs a GUI application (offscreen in tests).
QGuiApplication& App() {
  // Qt needs argc and argv to outlive the application, so all of them are static. The application
  // is built on the first call and kept for the rest of the process.
  static int argc = 1;
  static char name[] = "test";
  static char* argv[] = {name, nullptr};
  static QGuiApplication app(argc, argv);
  return app;
}
}  // namespace

TEST(PictureBox, TwipsAndPixelUnits) {
  PictureBox twips(100, 50);
  EXPECT_DOUBLE_EQ(twips.Width(), 1500);
  EXPECT_DOUBLE_EQ(twips.Height(), 750);
  PictureBox pixels(100, 50, ScaleMode::Pixels);
  EXPECT_DOUBLE_EQ(pixels.Width(), 100);
  twips.Clear(RGB(121, 187, 255));
  EXPECT_EQ(twips.Point(0, 0), RGB(121, 187, 255));
  // -15 twips is pixel -1, and 1500 twips is pixel 100, one past the last column, so both read -1.
  EXPECT_EQ(twips.Point(-15, 0), -1);
  EXPECT_EQ(twips.Point(1500, 0), -1);
}

TEST(PictureBox, BoxesCirclesAndLinesUseTheDrawingState) {
  PictureBox b(100, 100);
  b.Clear(RGB(255, 255, 255));
  b.FillStyle = FillSolid;
  b.FillColor = RGB(0, 255, 0);
  // Twips 150 to 600 are pixels 10 to 40, so (375, 375) is pixel 25, inside the box, and x = 150
  // lies on its left edge.
  b.Box(150, 150, 600, 600, RGB(0, 0, 255));
  EXPECT_EQ(b.Point(375, 375), RGB(0, 255, 0));  // filled inside
  EXPECT_EQ(b.Point(150, 300), RGB(0, 0, 255));  // outline
  b.FillStyle = FillTransparent;
  b.Box(900, 150, 1200, 600, RGB(0, 0, 255));
  EXPECT_EQ(b.Point(1050, 375), RGB(255, 255, 255));
  b.DrawWidth = 5;
  // BoxFilled fills with its own color even though FillStyle is transparent at this point.
  b.BoxFilled(150, 900, 300, 1050, RGB(255, 0, 0));
  EXPECT_EQ(b.Point(225, 975), RGB(255, 0, 0));
  EXPECT_EQ(b.Point(150 - 30, 975), RGB(255, 0, 0));  // the wide pen reaches 2 pixels out
  b.DrawWidth = 1;
  b.Line(0, 1400, 1485, 1400, RGB(10, 20, 30));
  EXPECT_EQ(b.Point(700, 1400), RGB(10, 20, 30));
  // A line leaves CurrentX at its end point, 1485 twips, which is pixel 99, the last column.
  EXPECT_DOUBLE_EQ(b.CurrentX, 1485);
  b.FillStyle = FillSolid;
  b.FillColor = RGB(255, 255, 255);
  // With a white fill on a white picture only the outline shows. 150 twips is a radius of 10
  // pixels, so (1150, 1000) lies on the outline.
  b.Circle(1000, 1000, 150, RGB(80, 80, 80));
  EXPECT_EQ(b.Point(1000 + 150, 1000), RGB(80, 80, 80));
}

TEST(PictureBox, PrintAndTextWidth) {
  App();
  PictureBox b(200, 60);
  b.Clear(RGB(255, 255, 255));
  b.FontName = "Arial";
  b.FontSize = 10;
  double w = b.TextWidth("Guadalajara");
  EXPECT_GT(w, 300);
  EXPECT_GT(b.TextWidth("Guadalajara Jalisco"), w);
  b.ForeColor = RGB(0, 0, 0);
  b.CurrentX = 30;
  b.CurrentY = 30;
  // Twips (30, 30) are pixel (2, 2), so the dark pixels are counted in the 80 × 30 pixel corner
  // where the text starts.
  b.Print("MMMM");
  const QImage& img = b.Image();
  int dark = 0;
  for (int y = 0; y < 30; ++y)
    for (int x = 0; x < 80; ++x)
      if (qGray(img.pixel(x, y)) < 128) ++dark;
  EXPECT_GT(dark, 20);
}

TEST(Gdi, PolylinesInDevicePixelsWithTheBoxPen) {
  PictureBox b(50, 50);
  b.Clear(RGB(255, 255, 255));
  b.ForeColor = RGB(200, 85, 85);
  b.DrawWidth = 3;
  POINTAPI pts[] = {{5, 5}, {45, 5}, {5, 20}, {45, 20}, {5, 40}, {45, 40}};
  EXPECT_TRUE(Polyline(b.hDC(), pts, 2));
  EXPECT_EQ(GetPixel(b.hDC(), 25, 5), RGB(200, 85, 85));
  EXPECT_EQ(GetPixel(b.hDC(), 25, 6), RGB(200, 85, 85));  // 3 pixels wide
  int32_t counts[] = {2, 2};
  b.ForeColor = RGB(0, 150, 0);
  // Starting from the third point, counts {2, 2} draw two separate segments, at rows 20 and 40,
  // with the ForeColor changed just before. Row 30 between them stays white.
  EXPECT_TRUE(PolyPolyline(b.hDC(), pts + 2, counts, 2));
  EXPECT_EQ(GetPixel(b.hDC(), 25, 20), RGB(0, 150, 0));
  EXPECT_EQ(GetPixel(b.hDC(), 25, 40), RGB(0, 150, 0));
  EXPECT_EQ(GetPixel(b.hDC(), 25, 30), RGB(255, 255, 255));
  EXPECT_FALSE(PolyPolyline(b.hDC(), pts, counts, 0));
  EXPECT_EQ(GetPixel(b.hDC(), 50, 0), -1);
  b.FillStyle = FillSolid;
  b.FillColor = RGB(0, 0, 255);
  b.DrawWidth = 1;
  POINTAPI tri[] = {{10, 25}, {40, 25}, {25, 35}};
  EXPECT_TRUE(Polygon(b.hDC(), tri, 3));
  EXPECT_EQ(GetPixel(b.hDC(), 25, 28), RGB(0, 0, 255));
}

TEST(Gdi, RotatedFontsAreCreatedSelectedAndDeleted) {
  App();
  int before = LiveFontCount();
  LOGFONTA lf;
  lf.lfHeight = 14;
  lf.lfWidth = 5;
  lf.lfWeight = 100;
  // Escapement is in tenths of a degree, so 450 gives the 45.0 that FontOfHandle reports.
  lf.lfEscapement = 450;
  HFONT f = CreateFontIndirectA(lf);
  ASSERT_NE(f, 0);
  EXPECT_EQ(LiveFontCount(), before + 1);
  EXPECT_DOUBLE_EQ(FontOfHandle(f)->second, 45.0);
  PictureBox b(100, 100);
  b.Clear(RGB(255, 255, 255));
  HFONT old = SelectObject(b.hDC(), f);
  // No font was selected before, so the first selection hands back 0.
  EXPECT_EQ(old, 0);
  // Twips (300, 1200) are pixel (20, 80), so the count over rows 0 to 69 looks wholly above the
  // start.
  b.CurrentX = 300;
  b.CurrentY = 1200;
  b.ForeColor = 0;
  b.Print("WWWWWW");
  // A text rising at 45 degrees leaves ink above its starting line.
  const QImage& img = b.Image();
  int above = 0;
  for (int y = 0; y < 70; ++y)
    for (int x = 20; x < 100; ++x)
      if (qGray(img.pixel(x, y)) < 200) ++above;
  EXPECT_GT(above, 5);
  EXPECT_EQ(SelectObject(b.hDC(), old), f);
  EXPECT_TRUE(DeleteObject(f));
  // A second delete of the same handle fails, and the live count returns to where it began.
  EXPECT_FALSE(DeleteObject(f));
  EXPECT_EQ(LiveFontCount(), before);
}

TEST(Gdi, MaskedPicturesLeaveWhiteUntouched) {
  PictureBox b(20, 20);
  b.Clear(RGB(121, 187, 255));
  QImage mask(10, 10, QImage::Format_RGB32);
  mask.fill(Qt::white);
  QImage icon(10, 10, QImage::Format_RGB32);
  icon.fill(Qt::white);
  for (int i = 3; i < 7; ++i) {
    mask.setPixel(i, 5, qRgb(0, 0, 0));
    icon.setPixel(i, 5, qRgb(200, 0, 0));
  }
  // MergePaint ORs in the inverted mask: white mask pixels leave the background as it is, and
  // black ones turn it white. SrcAnd then ANDs the icon: its white keeps what is there, and its
  // red over the whitened pixels gives red. So pixel (4, 5) ends red and pixel (1, 1) keeps the
  // background.
  b.PaintPicture(mask, 0, 0, RasterOp::MergePaint);
  b.PaintPicture(icon, 0, 0, RasterOp::SrcAnd);
  EXPECT_EQ(b.Point(4 * 15, 5 * 15), RGB(200, 0, 0));
  EXPECT_EQ(b.Point(1 * 15, 1 * 15), RGB(121, 187, 255));
  // 150 twips is pixel 10, where SrcCopy puts the icon's white corner over the background.
  b.PaintPicture(icon, 150, 150, RasterOp::SrcCopy);
  EXPECT_EQ(b.Point(160, 160), RGB(255, 255, 255));
}

TEST(Gdi, SavePictureWritesABitmap) {
  tramanta::test::TempDir dir;
  PictureBox b(30, 20);
  b.Clear(RGB(1, 2, 3));
  ASSERT_TRUE(SavePicture(b, dir / "map.bmp"));
  std::string bytes = tramanta::test::ReadFileBytes(dir / "map.bmp");
  ASSERT_GT(bytes.size(), 54u);
  EXPECT_EQ(bytes.substr(0, 2), "BM");
  QImage back(QString::fromStdString((dir / "map.bmp").string()));
  EXPECT_EQ(back.width(), 30);
  EXPECT_EQ(FromQColor(back.pixel(3, 3)), RGB(1, 2, 3));
  EXPECT_FALSE(SavePicture(b, dir / "no" / "such" / "folder.bmp"));
}

TEST(Gdi, WidePolylinesClipAtThePictureEdges) {
  PictureBox b(40, 30);
  b.Clear(RGB(255, 255, 255));
  b.ForeColor = RGB(0, 0, 200);
  b.DrawWidth = 5;
  // The end points lie near the 32-bit limits, yet both lines must still be drawn across the
  // picture.
  POINTAPI far[] = {{-2000000000, 10}, {2000000000, 10}, {20, -2000000000}, {20, 2000000000}};
  EXPECT_TRUE(Polyline(b.hDC(), far, 2));
  EXPECT_TRUE(Polyline(b.hDC(), far + 2, 2));
  EXPECT_EQ(GetPixel(b.hDC(), 0, 8), RGB(0, 0, 200));   // 5 pixels: rows 8 to 12
  EXPECT_EQ(GetPixel(b.hDC(), 39, 12), RGB(0, 0, 200));
  EXPECT_EQ(GetPixel(b.hDC(), 5, 13), RGB(255, 255, 255));
  EXPECT_EQ(GetPixel(b.hDC(), 18, 0), RGB(0, 0, 200));  // columns 18 to 22
  EXPECT_EQ(GetPixel(b.hDC(), 23, 29), RGB(255, 255, 255));
  // A bend is closed by a square joint.
  POINTAPI bend[] = {{5, 25}, {15, 25}, {15, 15}};
  b.ForeColor = RGB(200, 0, 0);
  EXPECT_TRUE(Polyline(b.hDC(), bend, 3));
  // Pixel (17, 27) lies 2 pixels beyond the bend in both directions, in the corner that the joint
  // fills.
  EXPECT_EQ(GetPixel(b.hDC(), 17, 27), RGB(200, 0, 0));
  // Dotted pens keep the painter's line styles.
  b.DrawWidth = 1;
  b.DrawStyle = DrawDot;
  POINTAPI dots[] = {{0, 2}, {39, 2}};
  EXPECT_TRUE(Polyline(b.hDC(), dots, 2));
  int ink = 0;
  // Dots leave gaps, so the 40-pixel row holds more than 5 red pixels but fewer than 35.
  for (int x = 0; x < 40; ++x) ink += GetPixel(b.hDC(), x, 2) == RGB(200, 0, 0);
  EXPECT_GT(ink, 5);
  EXPECT_LT(ink, 35);
}

TEST(Gdi, DrawingNeverChangesAPictureHandedOutBefore) {
  PictureBox b(20, 20);
  b.Clear(RGB(255, 255, 255));
  QImage earlier = b.Image();  // a copy shares the pixels until either side draws
  b.ForeColor = RGB(0, 0, 0);
  b.DrawWidth = 3;
  POINTAPI pts[] = {{0, 10}, {19, 10}};
  ASSERT_TRUE(Polyline(b.hDC(), pts, 2));
  EXPECT_EQ(GetPixel(b.hDC(), 10, 10), RGB(0, 0, 0));
  EXPECT_EQ(FromQColor(earlier.pixel(10, 10)), RGB(255, 255, 255));
}

TEST(Gdi, FailedSaveLeavesNoPartialFile) {
  tramanta::test::TempDir dir;
  PictureBox b(10, 10);
  b.Clear(RGB(9, 9, 9));
  std::filesystem::create_directory(dir / "taken.bmp");  // a folder stands where the file would go
  // With a folder in the file's place the save fails, the folder stays, and nothing else is left
  // in dir.
  EXPECT_FALSE(SavePicture(b, dir / "taken.bmp"));
  EXPECT_TRUE(std::filesystem::is_directory(dir / "taken.bmp"));
  auto entries = std::distance(std::filesystem::directory_iterator(dir.path()), std::filesystem::directory_iterator());
  EXPECT_EQ(entries, 1);
}
