/*
 * Draws the parts shared by the PDF pages and offers small layout helpers. Each call on c.doc runs
 * inside c.Step under its own name. Texts, graphics and pictures are created as resources, applied
 * to a page and then located. PdfPageFrame adds the optional company header, the top band, the
 * product logo, the credit line, the page number and the date. NextRow moves the write position
 * down and starts a new framed page at the threshold. FitText and Shortened measure texts with the
 * bold Helvetica metrics to wrap or cut them.
 */
#include "app/reports/pdf/PdfFrame.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QStringList>
#include <cmath>

#include "app/core/CoreSettings.h"

namespace PdfReports {

// std::nearbyint follows the current rounding mode, halves to even by default: 12.5 gives 12 and
// 13.5 gives 14.
int WholeMm(double mm) { return static_cast<int>(std::nearbyint(mm)); }

void PdfWriteText(PdfContext& c, int page, double x, double y, int size, int font, int32_t colour,
                  const QString& text) {
  int t = 0, o = 0;
  // Order matters here. Font, size and colour are set before WriteText, and the text is located
  // only after it has been applied to the page, which yields the object id that Locate needs.
  c.Step("CreateText", [&] { t = c.doc.CreateText(); });
  c.Step("TextFont", [&] { c.doc.TextFont(font); });
  c.Step("TextSize", [&] { c.doc.TextSize(size); });
  c.Step("TextColor", [&] { c.doc.TextColor(colour); });
  c.Step("WriteText", [&] { c.doc.WriteText(text); });
  c.Step("ApplyResource", [&] { o = c.doc.ApplyResource(page, t); });
  c.Step("Locate", [&] { c.doc.Locate(page, o, WholeMm(x), WholeMm(y)); });
}

void PdfWriteText(PdfContext& c, int page, double x, double y, int size, int font, int32_t colour,
                  std::string_view utf8) {
  PdfWriteText(c, page, x, y, size, font, colour,
               QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size())));
}

QString DataFile(const PdfContext& c, const char* name) {
  return c.app.core.DataFolder + QLatin1Char('/') + QString::fromLatin1(name);
}

namespace {

// The logo's scale in per cent: shrunk to fit 217 x 34 mm, then drawn at 35 % of that.
double LogoScale(double w, double h) {
  // e.g. 434 x 50 gives f = 0.5, the height of 25 fits, so s = 17.5; 100 x 68 gives 34 / 68 x 35 =
  // 17.5; a picture within 217 x 34 stays at 35.
  double s = 35;
  if (w > 217) {
    double f = 217 / w;
    if (h * f > 34) f = 34 / h;
    s = f * 100 * 0.35;
  } else if (h > 34) {
    s = 34 / h * 100 * 0.35;
  }
  // A result of zero or less falls back to 35.
  return s > 0 ? s : 35;
}

void CompanyHeader(PdfContext& c, int page) {
  int t = 0, o = 0, f = 0;
  c.Step("CreateText", [&] { t = c.doc.CreateText(); });
  c.Step("AddFont", [&] {
    f = c.doc.AddFont(c.app.core.InstallDataFolder + QLatin1Char('/') + QString::fromLatin1(kHeaderFont));
    c.doc.EmbedFont(f, true);
  });
  c.Step("TextFont", [&] { c.doc.TextFont(f); });
  c.Step("TextStyle", [&] {
    c.doc.TextSize(9);
    c.doc.TextAlign(platform::pdf::taRight);
    c.doc.TextColor(kLabel);
  });
  c.Step("WriteText", [&] {
    // The name is read from the setting each time a header is drawn, so a saved change shows on
    // the next report.
    c.doc.WriteText(c.app.settings.GetSetting(CoreSettings::kAppName, CoreSettings::kConfig, QStringLiteral("Config13")));
  });
  c.Step("ApplyResource", [&] { o = c.doc.ApplyResource(page, t); });
  // Right-aligned text placed 10 units inside the page's right edge.
  c.Step("Locate", [&] { c.doc.Locate(page, o, c.doc.PageWidth(page) - 10, 292); });

  int r = 0;
  o = 0;
  c.Step("CompanyLogo", [&] { r = c.doc.AddImageFile(DataFile(c, kCompanyLogo)); });
  c.Step("ApplyResource", [&] { o = c.doc.ApplyResource(page, r); });
  // The image's natural size sets the scale. The scaled width w * s / 100 keeps the logo's right
  // edge 10 inside the page edge; e.g. an image 434 wide at 17.5 % takes 75.95.
  const double w = c.doc.ImageWidth(r), h = c.doc.ImageHeight(r);
  const double s = LogoScale(w, h);
  c.Step("ScaleObject", [&] { c.doc.ScaleObject(page, o, s); });
  c.Step("Locate", [&] { c.doc.Locate(page, o, std::floor(c.doc.PageWidth(page)) - w * s / 100 - 10, 285); });
}

}  // namespace

void PdfPageFrame(PdfContext& c, int page, int header) {
  // Only a header value of exactly 1 draws the company header. NextRow passes 0, so continuation
  // pages go without it.
  if (header == 1) CompanyHeader(c, page);
  DrawBox(c, page, 7, 15.5, 199, 15.5, RGB(120, 120, 120), 0, RGB(120, 120, 120));
  PlacePictureFile(c, page, c.app.core.InstallDataFolder + QLatin1Char('/') + QString::fromLatin1(kProductLogo), 35,
                   7, 13);
  const ProductConstants& p = c.app.core.product;
  const QString blanks(10, QLatin1Char(' '));
  PdfWriteText(c, page, 23, 10, 8, kTimesRoman, RGB(100, 100, 100),
               QStringLiteral("Reporte generado con el software ") + p.AppTitle + blanks + p.CreditLine + blanks +
                   p.WebSiteText);
  PdfWriteText(c, page, 176, 12, 7, kHelveticaBold, kLabel, QStringLiteral("P\u00e1gina: ") + QString::number(page));
  const QDate today = QDate::currentDate();
  // Day and month are written without padding; the year is padded to four digits.
  PdfWriteText(c, page, 176, 8, 7, kHelveticaBold, kLabel,
               QStringLiteral("Fecha: %1 / %2 / %3").arg(today.day()).arg(today.month()).arg(today.year(), 4, 10,
                                                                                            QLatin1Char('0')));
}

void DrawBox(PdfContext& c, int page, double x1, double y1, double x2, double y2, int32_t line, int width,
             int32_t fill) {
  int g = 0;
  c.Step("CreateGraphic", [&] { g = c.doc.CreateGraphic(); });
  c.Step("LineColor", [&] { c.doc.LineColor(line); });
  c.Step("LineWidth", [&] { c.doc.LineWidth(width); });
  c.Step("FillColor", [&] { c.doc.FillColor(fill); });
  c.Step("CurrentGraphic", [&] { c.doc.CurrentGraphic(g); });
  // With equal y values, as DrawRule passes, the rectangle becomes a horizontal line.
  c.Step("Rectangle", [&] { c.doc.Rectangle(x1, y1, x2, y2); });
  c.Step("ApplyResource", [&] { c.doc.ApplyResource(page, g); });
}

void DrawRule(PdfContext& c, int page, double x1, double x2, double y) {
  DrawBox(c, page, x1, y, x2, y, kLabel, 0, kRuleFill);
}

void PlacePictureFile(PdfContext& c, int page, const QString& file, double percent, double x, double y) {
  int r = 0, o = 0;
  // When the image cannot be added there is no resource to place, so the remaining steps are
  // skipped.
  if (!c.Step("AddImageFile", [&] { r = c.doc.AddImageFile(file); })) return;
  c.Step("ApplyResource", [&] { o = c.doc.ApplyResource(page, r); });
  c.Step("ScaleObject", [&] { c.doc.ScaleObject(page, o, percent); });
  c.Step("Locate", [&] { c.doc.Locate(page, o, x, y); });
}

void PlacePicture(PdfContext& c, int page, const QImage& picture, const char* fileName, double percent, double x,
                  double y) {
  const QString file = DataFile(c, fileName);
  bool saved = false;
  c.Step("SavePicture", [&] {
    // The old file is removed first, so a failed save cannot leave an earlier picture to be
    // placed. The throw marks the step as failed.
    QFile::remove(file);
    saved = !picture.isNull() && picture.save(file, "BMP");
    if (!saved) throw std::runtime_error("picture not saved");
  });
  if (saved) PlacePictureFile(c, page, file, percent, x, y);
}

void NextRow(PdfContext& c, double& y, int& page, double step, double threshold) {
  y -= step;
  // e.g. y = 30, step 6 and threshold 25: y becomes 24, a new page is added and y restarts at 288.
  if (y <= threshold) {
    ++page;
    c.Step("AddPage", [&] { c.doc.AddPage(page); });
    PdfPageFrame(c, page, 0);
    y = 288;
  }
}

QString FitText(const PdfContext& c, const QString& text, int size, double width, double height) {
  const auto fits = [&](const QString& line) { return c.doc.TextWidth(kHelveticaBold, size, line) <= width; };
  QStringList lines;
  QString normal = text;
  // CR LF and lone CR both become LF, so the text is split into paragraphs in one pass.
  normal.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
  for (const QString& paragraph : normal.split(QLatin1Char('\n'))) {
    if (fits(paragraph)) {
      lines << paragraph;  // blanks kept as written
      continue;
    }
    QString line;
    bool started = false;  // blanks leading the paragraph are kept
    for (QString word : paragraph.split(QLatin1Char(' '))) {
      const QString joined = started ? line + QLatin1Char(' ') + word : word;
      started = true;
      if (fits(joined)) {
        line = joined;
        continue;
      }
      if (!line.isEmpty()) lines << line;
      // A word wider than the line is cut into the longest prefixes that fit, at least one
      // character each. The remainder starts the next line.
      while (word.size() > 1 && !fits(word)) {
        qsizetype n = word.size() - 1;
        while (n > 1 && !fits(word.first(n))) --n;
        lines << word.first(n);
        word = word.mid(n);
      }
      line = word;
    }
    lines << line;
  }
  const double step = c.doc.LineHeight(kHelveticaBold, size);
  // room is the number of lines the height holds, at least 1; e.g. a height of 20 and a line
  // height of 8 give 2. A line height of zero or less sets no limit.
  const qsizetype room = std::max<qsizetype>(1, step > 0 ? static_cast<qsizetype>(height / step) : lines.size());
  if (lines.size() > room) {
    lines = lines.first(room);
    QString& last = lines.back();
    while (!last.isEmpty() && !fits(last + QStringLiteral("..."))) last.chop(1);
    last += QStringLiteral("...");
  }
  return lines.join(QLatin1Char('\n'));
}

QString Shortened(const PdfContext& c, const QString& text, qsizetype maxChars, double width) {
  const QString mark = QStringLiteral("\u2026");
  const auto fits = [&](const QString& t) { return width <= 0 || c.doc.TextWidth(kHelveticaBold, 7, t) <= width; };
  QString t = text;
  // A text longer than maxChars is cut and always gets the mark. A shorter text is returned as it
  // is when it fits. A width of 0 or less skips the width test.
  const bool tooLong = t.size() > maxChars;
  if (tooLong) t = t.first(maxChars);
  if (!tooLong && fits(t)) return t;
  while (!t.isEmpty() && !fits(t + mark)) t.chop(1);
  while (t.endsWith(QLatin1Char(' '))) t.chop(1);
  return t + mark;
}

// Trims through QString, so the whitespace removed is Qt's definition of it, Unicode whitespace
// included.
std::string Trimmed(const std::string& text) { return QString::fromStdString(text).trimmed().toStdString(); }

}  // namespace PdfReports
