/*
 * Checks PdfDoc by building documents and reading the saved files back with poppler's tools:
 * pdftotext for word positions, pdftoppm for rendered pixels and pdfimages for how a picture was
 * stored. Places are given in millimetres with y measured up from the page's bottom-left corner,
 * so read-back positions are compared against those numbers directly or, for rendered pixels,
 * after converting from the top. Each test gets a fresh PdfDoc and temporary folder from the
 * fixture. A resource is created, configured and applied to a page to get an object number, which
 * is then located or scaled. Tests needing poppler skip when it is not installed.
 */
#include "platform/pdf/PdfDoc.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QProcess>

#include "tests/platform/pdf/PdfReadBack.h"
#include "tests/support/TestEnv.h"

using namespace platform::pdf;

namespace {

QGuiApplication& App() {
  static int argc = 1;
  static char name[] = "test";
  static char* argv[] = {name, nullptr};
  // Never destroyed: its teardown after exit handlers meets the font cache already gone.
  static QGuiApplication* app = new QGuiApplication(argc, argv);
  return *app;
}

class PdfDocTest : public ::testing::Test {
 protected:
  void SetUp() override { App(); }
  QString Path(const std::string& name) const { return QString::fromStdString((dir / name).string()); }
  // Creates a text resource and sets its font, size and alignment before writing the text. It then
  // applies the resource to the page and places the resulting object, returning the object number
  // rather than the resource number.
  int Text(int page, double x, double y, const QString& text, int font = 6, int size = 10, int align = taLeft) {
    const int t = doc.CreateText();
    doc.TextFont(font);
    doc.TextSize(size);
    doc.TextAlign(align);
    doc.WriteText(text);
    const int o = doc.ApplyResource(page, t);
    doc.Locate(page, o, x, y);
    return o;
  }
  tramanta::test::TempDir dir;
  PdfDoc doc;
};

QImage Solid(int w, int h, QColor c) {
  QImage img(w, h, QImage::Format_RGB32);
  img.fill(c);
  return img;
}

// The box of the pixels of a colour in a page rendered at 72 pixels per inch (one per point).
QRect ColourBox(const QString& png, QColor c) {
  // An image that fails to load, or a colour that is absent, leaves the box empty. Each channel
  // may differ by up to 39, so antialiased edge pixels still count.
  QImage page(png);
  QRect box;
  for (int y = 0; y < page.height(); ++y)
    for (int x = 0; x < page.width(); ++x) {
      const QColor p = page.pixelColor(x, y);
      if (std::abs(p.red() - c.red()) < 40 && std::abs(p.green() - c.green()) < 40 && std::abs(p.blue() - c.blue()) < 40)
        box = box.united(QRect(x, y, 1, 1));
    }
  return box;
}

// Millimetres per point: 25.4 mm per inch over 72 points, about 0.353. At 72 dpi one pixel is one
// point, so a pixel count times kPt gives millimetres.
constexpr double kPt = 25.4 / 72.0;

}  // namespace

TEST_F(PdfDocTest, TextsStandByTheirTopLeftCornerInMillimetresFromTheBottomLeft) {
  REQUIRE_POPPLER();
  doc.AddPage(1);
  doc.AddPage(2);
  Text(1, 23, 250, QStringLiteral("Alfa"));
  // Right-aligned, so 199.9 is where the text ends, as the read-back of its right edge checks.
  Text(1, 199.9, 292, QStringLiteral("Derecha"), 6, 9, taRight);
  Text(2, 176, 12, QStringLiteral("P\u00e1gina: 2"), 6, 7);
  EXPECT_EQ(doc.PageWidth(1), kA4WidthMm);
  const QString written = doc.SaveToFile(Path("pos.pdf"));
  const auto r = pdftest::Read(written);
  ASSERT_TRUE(r.ok);
  EXPECT_EQ(r.pages, 2);
  const pdftest::Word* alfa = r.Find(QStringLiteral("Alfa"), 1);
  ASSERT_TRUE(alfa);
  EXPECT_NEAR(alfa->left, 23, 0.5);
  EXPECT_NEAR(alfa->top, 250, 1.0);
  const pdftest::Word* right = r.Find(QStringLiteral("Derecha"), 1);
  ASSERT_TRUE(right);
  EXPECT_NEAR(right->right, 199.9, 0.5);
  EXPECT_NEAR(right->top, 292, 1.0);
  // The number reads back as its own word after "Página:".
  const pdftest::Word* number = r.Find(QStringLiteral("2"), 2);
  ASSERT_TRUE(number);
  EXPECT_NEAR(number->top, 12, 1.0);
}

TEST_F(PdfDocTest, PicturesAreScaledFromSeventyTwoPixelsPerInchAndPlacedByTheirTopLeftCorner) {
  REQUIRE_POPPLER();
  doc.AddPage(1);
  QImage img = Solid(72, 36, QColor(255, 0, 0));
  ASSERT_TRUE(img.save(Path("red.bmp")));
  // The extension does not decide the format.
  QFile::rename(Path("red.bmp"), Path("red.stp"));
  const int r = doc.AddImageFile(Path("red.stp"));
  // 72 by 36 pixels at 72 per inch is 1 by 0.5 inches, that is 25.4 by 12.7 mm.
  EXPECT_NEAR(doc.ImageWidth(r), 25.4, 1e-9);
  EXPECT_NEAR(doc.ImageHeight(r), 12.7, 1e-9);
  const int o = doc.ApplyResource(1, r);
  // Halves the picture to 12.7 by 6.35 mm; the scale of 0 that follows is ignored, so the halving
  // stands.
  doc.ScaleObject(1, o, 50);
  doc.ScaleObject(1, o, 0);  // ignored
  doc.Locate(1, o, 100, 200);
  // A box: a blue filled rectangle from (20, 50) to (60, 30).
  const int g = doc.CreateGraphic();
  doc.LineColor(RGB(0, 0, 255));
  doc.LineWidth(0);
  doc.FillColor(RGB(0, 0, 255));
  doc.CurrentGraphic(g);
  doc.Rectangle(20, 50, 60, 30);
  doc.ApplyResource(1, g);
  doc.SaveToFile(Path("pic.pdf"));
  ASSERT_TRUE(pdftest::RenderPng(Path("pic.pdf"), Path("pic"), 72, true));
  const QRect red = ColourBox(Path("pic.png"), QColor(255, 0, 0));
  EXPECT_NEAR(red.left() * kPt, 100, 0.7);
  // The rendered page counts from the top, so a top 200 mm up an A4 page of 297 mm appears 97 mm
  // down.
  EXPECT_NEAR(red.top() * kPt, 297 - 200, 0.7);
  EXPECT_NEAR(red.width() * kPt, 12.7, 0.7);
  EXPECT_NEAR(red.height() * kPt, 6.35, 0.7);
  const QRect blue = ColourBox(Path("pic.png"), QColor(0, 0, 255));
  EXPECT_NEAR(blue.left() * kPt, 20, 0.7);
  EXPECT_NEAR(blue.top() * kPt, 297 - 50, 0.7);
  EXPECT_NEAR(blue.width() * kPt, 40, 0.9);
  EXPECT_NEAR(blue.height() * kPt, 20, 0.9);
}

// A chart's labels must come out as drawn: JPEG would ring around every letter.
TEST_F(PdfDocTest, PicturesAreWrittenWithoutLoss) {
  if (!pdftest::HaveTool("pdfimages")) GTEST_SKIP() << "poppler-utils not installed";
  doc.AddPage(1);
  QImage chart = Solid(400, 120, QColor(204, 228, 255));
  {
    QPainter p(&chart);
    p.setPen(Qt::black);
    for (int y = 15; y < 120; y += 25) p.drawText(10, y, QStringLiteral("2374 mtrs   809 Kms   1,250 Kms"));
  }
  const int o = doc.ApplyResource(1, doc.AddImage(chart));
  doc.Locate(1, o, 10, 200);
  doc.SaveToFile(Path("chart.pdf"));
  QProcess p;
  p.start(QStringLiteral("pdfimages"), {QStringLiteral("-list"), Path("chart.pdf")});
  ASSERT_TRUE(p.waitForFinished(60000));
  const QStringList lines = QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
  // pdfimages -list prints two heading lines and then one row per picture; column 3 is the width
  // and column 8 the encoding.
  ASSERT_EQ(lines.size(), 3);  // two heading lines and the picture
  const QStringList columns = lines[2].simplified().split(QLatin1Char(' '));
  ASSERT_GE(columns.size(), 9);
  EXPECT_EQ(columns[3], QStringLiteral("400"));
  EXPECT_NE(columns[8], QStringLiteral("jpeg"));
}

TEST_F(PdfDocTest, SavedNameEndsInPdfAndAnEmptyDocumentWritesNothing) {
  // .pdf is appended unless the name already ends in it, in either letter case; a .txt ending is
  // kept and .pdf is added after it.
  EXPECT_EQ(PdfFileName(QStringLiteral("/a/informe")), QStringLiteral("/a/informe.pdf"));
  EXPECT_EQ(PdfFileName(QStringLiteral("/a/informe.PDF")), QStringLiteral("/a/informe.PDF"));
  EXPECT_EQ(PdfFileName(QStringLiteral("/a/informe.txt")), QStringLiteral("/a/informe.txt.pdf"));
  // With no pages, SaveToFile returns an empty string and creates no file under either name.
  EXPECT_EQ(doc.SaveToFile(Path("vacio")), QString());
  EXPECT_FALSE(QFile::exists(Path("vacio")) || QFile::exists(Path("vacio.pdf")));
  doc.AddPage(1);
  doc.AddPage(3);  // not the next page: nothing
  EXPECT_EQ(doc.PageCount(), 1);
  EXPECT_EQ(doc.SaveToFile(Path("informe")), Path("informe.pdf"));
  EXPECT_TRUE(QFile::exists(Path("informe.pdf")));
  // A folder that does not exist raises PdfError rather than returning an empty name.
  EXPECT_THROW(doc.SaveToFile(Path("no-such-folder/x.pdf")), PdfError);
  doc.Clear();
  EXPECT_EQ(doc.PageCount(), 0);
  EXPECT_EQ(doc.ResourceCount(), 0);
}

TEST_F(PdfDocTest, InvalidNumbersDoNothing) {
  doc.AddPage(1);
  const int t = doc.CreateText();
  // A page or resource number that does not exist gives object 0. The later calls with bad numbers
  // change nothing, as the defaults checked below show.
  EXPECT_EQ(doc.ApplyResource(2, t), 0);
  EXPECT_EQ(doc.ApplyResource(1, 99), 0);
  EXPECT_EQ(doc.ImageWidth(t), 0);
  EXPECT_EQ(doc.PageWidth(5), 0);
  doc.TextFont(15);  // no font added
  doc.Locate(1, 7, 1, 1);
  doc.ScaleObject(3, 1, 50);
  const auto* text = std::get_if<TextResource>(doc.ResourceAt(t));
  ASSERT_TRUE(text);
  // Font 5, size 10 and colour 0 are what a new text holds when nothing valid has been set.
  EXPECT_EQ(text->font, 5);
  EXPECT_EQ(text->size, 10);
  EXPECT_EQ(text->colour, 0);
}

TEST_F(PdfDocTest, AnyCharacterIsWrittenSafely) {
  REQUIRE_POPPLER();
  doc.AddPage(1);
  QString odd = QStringLiteral("uno\r\ndos\rtres\ncuatro");
  odd += QChar(0);
  odd += QChar(0x01);
  odd += QChar(0xD800);  // a lone surrogate
  odd += QStringLiteral(" \u00f1\u20ac\u4e2d");
  Text(1, 10, 280, odd);
  const int t = doc.CreateText();
  // These are Windows-1252 bytes: 0xF1 must read back as ñ and 0x80 as the euro sign, as the
  // checks below require.
  doc.WriteText1252(std::string_view("Se\xF1or \x80 \x81", 10));
  doc.Locate(1, doc.ApplyResource(1, t), 10, 200);
  // Resource 1 is the text made by the first Text call.
  const auto* text = std::get_if<TextResource>(doc.ResourceAt(1));
  ASSERT_TRUE(text);
  // CRLF and a lone CR both become a single LF, and NUL is removed.
  EXPECT_TRUE(text->text.startsWith(QStringLiteral("uno\ndos\ntres\ncuatro")));
  EXPECT_FALSE(text->text.contains(QChar(0)));
  const auto r = pdftest::Read(doc.SaveToFile(Path("chars.pdf")));
  ASSERT_TRUE(r.ok);
  const pdftest::Word* uno = r.Find(QStringLiteral("uno"));
  // The lone surrogate is written as the replacement character.
  const pdftest::Word* cuatro = r.Find(QStringLiteral("cuatro\ufffd"));
  QString all;
  for (const auto& w : r.words) all += w.text + QLatin1Char('|');
  ASSERT_TRUE(uno && cuatro) << all.toStdString();
  // Three line gaps of more than 3 mm each separate the first line from the fourth.
  EXPECT_GT(uno->top - cuatro->top, 3 * 3.0);  // four lines
  EXPECT_TRUE(r.Find(QStringLiteral("Se\u00f1or")));
  EXPECT_TRUE(r.Find(QStringLiteral("\u20ac")));
}

TEST_F(PdfDocTest, MalformedPicturesRaiseAnErrorInsteadOfCrashing) {
  const std::string png = [] {
    QImage img = Solid(40, 40, Qt::green);
    QByteArray bytes;
    QBuffer b(&bytes);
    b.open(QIODevice::WriteOnly);
    img.save(&b, "PNG");
    return bytes.toStdString();
  }();
  // A BMP header that claims 100000 x 100000 pixels.
  std::string bmp("BM", 2);
  bmp += std::string(12, '\0');
  const unsigned char info[] = {40, 0, 0, 0, 0xA0, 0x86, 1, 0, 0xA0, 0x86, 1, 0, 1, 0, 24, 0};
  bmp += std::string(reinterpret_cast<const char*>(info), sizeof info);
  bmp += std::string(24, '\0');
  const std::pair<const char*, std::string> cases[] = {
      {"truncated.png", png.substr(0, png.size() / 2)},
      {"garbage.stp", std::string(500, '\x7f')},
      {"empty.stp", std::string()},
      {"huge.bmp", bmp},
  };
  for (const auto& [name, bytes] : cases) {
    tramanta::test::WriteFileBytes(dir / name, bytes);
    // Each malformed file must raise PdfError whatever its extension; the name is streamed into
    // the failure message to show which case failed.
    EXPECT_THROW(doc.AddImageFile(Path(name)), PdfError) << name;
  }
  EXPECT_THROW(doc.AddImageFile(Path("missing.png")), PdfError);
  tramanta::test::WriteFileBytes(dir / "ok.stp", png);
  // The same valid PNG under an unrelated extension is accepted and gets a positive resource
  // number.
  EXPECT_GT(doc.AddImageFile(Path("ok.stp")), 0);
}

#ifdef TRAMANTA_REPORT_FONT
TEST_F(PdfDocTest, AnAddedFontIsNumberedFromFifteenAndEmbeddedOnce) {
  REQUIRE_POPPLER();
  EXPECT_EQ(doc.AddFont(Path("missing.ttf")), 0);
  const QString font = QStringLiteral(TRAMANTA_REPORT_FONT);
  for (int page = 1; page <= 3; ++page) {
    doc.AddPage(page);
    const int f = doc.AddFont(font);
    // Each AddFont call on the same file returns a new number from 15 upwards, yet the face is
    // stored once, as AddedFaceCount and pdffonts show.
    EXPECT_EQ(f, 14 + page);
    const int t = doc.CreateText();
    doc.TextFont(f);
    doc.EmbedFont(f, true);
    doc.WriteText(QStringLiteral("Transportes del Norte"));
    doc.Locate(page, doc.ApplyResource(page, t), 20, 280);
  }
  EXPECT_EQ(doc.AddedFaceCount(), 1);
  doc.SaveToFile(Path("font.pdf"));
  QProcess p;
  p.start(QStringLiteral("pdffonts"), {Path("font.pdf")});
  ASSERT_TRUE(p.waitForFinished(60000));
  const QString fonts = QString::fromUtf8(p.readAllStandardOutput());
  EXPECT_EQ(fonts.count(QStringLiteral("DejaVuSerif")), 1) << fonts.toStdString();
}
#endif
