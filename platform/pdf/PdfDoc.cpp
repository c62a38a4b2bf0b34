/*
 * Keeps a document as plain data and renders it only on demand. Pages are lists of placed objects,
 * and each object refers by number to a shared, 1-based list of text, graphic and image resources.
 * Callers create a resource, fill it through the current-text or current-graphic setters, place it
 * with ApplyResource and position it with Locate and ScaleObject. PaintPage draws one page from
 * millimetre coordinates measured up from the bottom edge; PageImage uses it for raster previews
 * and SaveToFile for all pages through QPdfWriter. Decoded pictures are cached by content hash.
 */
#include "platform/pdf/PdfDoc.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QImageReader>
#include <QMap>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>
#include <QStringList>
#include <cmath>

#include "platform/text/Cp1252.h"

namespace platform::pdf {
namespace {

// At 1200 dpi, one millimetre is 1200 / 25.4, about 47.2 device pixels.
constexpr int kResolution = 1200;  // device pixels per inch of the writer
constexpr qint64 kMaxImageFileBytes = 64LL * 1024 * 1024;

// Red sits in the low byte, then green, then blue, so 0x0000FF is pure red.
QColor Colour(int32_t rgb) { return QColor(rgb & 0xFF, (rgb >> 8) & 0xFF, (rgb >> 16) & 0xFF); }

// The first of the families that is installed, else the first (the font matcher substitutes).
QString Installed(const QStringList& families) {
  const QStringList known = QFontDatabase::families();
  for (const QString& f : families)
    if (known.contains(f, Qt::CaseInsensitive)) return f;
  return families.front();
}

// The 14 standard fonts by number, each with the metric-compatible free face where installed.
QFont StandardFont(int number) {
  // These statics pick their families on the first call and keep them for the life of the process.
  static const QString sans = Installed({"Liberation Sans", "Nimbus Sans", "DejaVu Sans"});
  static const QString serif = Installed({"Liberation Serif", "Nimbus Roman", "DejaVu Serif"});
  static const QString mono = Installed({"Liberation Mono", "Nimbus Mono PS", "DejaVu Sans Mono"});
  QFont f;
  // 1 to 4 are mono (plain, bold, bold italic, italic) and 9 to 12 are serif (plain, bold, italic,
  // bold italic). Every other number is sans, with 6 bold, 7 bold italic and 8 italic, so 5, 13,
  // 14 and unknown numbers give plain sans.
  if (number >= 1 && number <= 4) {
    f.setFamily(mono);
    f.setBold(number == 2 || number == 3);
    f.setItalic(number == 3 || number == 4);
  } else if (number >= 9 && number <= 12) {
    f.setFamily(serif);
    f.setBold(number == 10 || number == 12);
    f.setItalic(number == 11 || number == 12);
  } else {
    f.setFamily(sans);
    f.setBold(number == 6 || number == 7);
    f.setItalic(number == 7 || number == 8);
  }
  return f;
}

// Application fonts are process-wide: a file is registered once and its family reused.
QString RegisterFontFile(const QString& path) {
  static QMap<QString, QString> families;
  // Keyed by canonical path, so two spellings of one file share an entry. A missing file returns
  // empty without being cached, while a file Qt cannot load is cached with an empty family and
  // never retried.
  const QString key = QFileInfo(path).canonicalFilePath();
  if (key.isEmpty()) return {};
  auto it = families.constFind(key);
  if (it != families.constEnd()) return *it;
  QString family;
  const int id = QFontDatabase::addApplicationFont(key);
  if (id >= 0) {
    const QStringList names = QFontDatabase::applicationFontFamilies(id);
    if (!names.isEmpty()) family = names.front();
  }
  families.insert(key, family);
  return family;
}

// Lines of a text: CR, LF and CR LF break, other control characters and lone surrogates are
// dropped or replaced so that any input leaves a well-formed string.
QString CleanText(const QString& in) {
  QString out;
  out.reserve(in.size());
  for (qsizetype i = 0; i < in.size(); ++i) {
    const QChar c = in.at(i);
    const char16_t u = c.unicode();
    // A CR followed by an LF counts as one break, so "a" CR LF "b" CR "c" gives three lines.
    if (u == '\r') {
      out += QLatin1Char('\n');
      if (i + 1 < in.size() && in.at(i + 1) == QLatin1Char('\n')) ++i;
    } else if (u == '\n') {
      out += QLatin1Char('\n');
    } else if (u == '\t') {
      out += QLatin1Char(' ');
    } else if (u < 0x20 || (u >= 0x7F && u < 0xA0)) {
      continue;
    } else if (c.isHighSurrogate() && i + 1 < in.size() && in.at(i + 1).isLowSurrogate()) {
      out += c;
      out += in.at(++i);
    } else if (c.isSurrogate()) {
      out += QChar(0xFFFD);
    } else {
      out += c;
    }
  }
  return out;
}

QByteArray ReadImageFile(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) throw PdfError("picture not found");
  // The size is checked before readAll, so an oversized file is refused without being loaded.
  if (file.size() > kMaxImageFileBytes) throw PdfError("picture file too large");
  return file.readAll();
}

QImage DecodeImage(const QByteArray& bytes) {
  QBuffer buffer;
  buffer.setData(bytes);
  buffer.open(QIODevice::ReadOnly);
  QImageReader reader(&buffer);
  reader.setDecideFormatFromContent(true);
  // The allocation limit is in megabytes. The size read from the header refuses an oversized
  // picture before decoding, and the check after read covers readers that report no size.
  reader.setAllocationLimit(256);
  const QSize size = reader.size();
  if (size.isValid() && int64_t(size.width()) * size.height() > kMaxImagePixels)
    throw PdfError("picture too large");
  QImage image = reader.read();
  if (image.isNull() || int64_t(image.width()) * image.height() > kMaxImagePixels)
    throw PdfError("picture unreadable");
  return image;
}

}  // namespace

QString PdfFileName(const QString& fileName) {
  // "Report.PDF" is kept as given, while "report" becomes "report.pdf".
  if (fileName.endsWith(QStringLiteral(".pdf"), Qt::CaseInsensitive)) return fileName;
  return fileName + QStringLiteral(".pdf");
}

PdfDoc::PdfDoc() = default;
PdfDoc::~PdfDoc() = default;

void PdfDoc::Clear() {
  // All earlier page, object and resource numbers become invalid, and the current text and graphic
  // are reset to none.
  pages_.clear();
  resources_.clear();
  addedFamilies_.clear();
  decoded_.clear();
  currentText_ = currentGraphic_ = 0;
}

void PdfDoc::AddPage(int page) {
  // Only the next page number adds a page, so pages stay numbered 1..n and calling AddPage(1)
  // twice adds a single page.
  if (page == PageCount() + 1) pages_.emplace_back();
}

double PdfDoc::PageWidth(int page) const { return page >= 1 && page <= PageCount() ? kA4WidthMm : 0; }

int PdfDoc::CreateText() {
  // All resource kinds share one numbering: a text, a graphic and an image created in that order
  // get 1, 2 and 3.
  resources_.emplace_back(TextResource{});
  currentText_ = ResourceCount();
  return currentText_;
}

TextResource* PdfDoc::CurrentText() {
  // Returns null when the current number is 0 or names a resource of another kind.
  return currentText_ >= 1 && currentText_ <= ResourceCount() ? std::get_if<TextResource>(&resources_[currentText_ - 1])
                                                              : nullptr;
}

void PdfDoc::TextFont(int font) {
  // Numbers 1 to 14 are the standard fonts and 15 onward are the added ones in AddFont order; any
  // other number is ignored.
  if (TextResource* t = CurrentText(); t && font >= 1 && font < 15 + static_cast<int>(addedFamilies_.size()))
    t->font = font;
}

void PdfDoc::TextSize(int points) {
  if (TextResource* t = CurrentText(); t && points > 0) t->size = points;
}

void PdfDoc::TextColor(int32_t rgb) {
  if (TextResource* t = CurrentText()) t->colour = rgb & 0xFFFFFF;
}

void PdfDoc::TextAlign(int align) {
  if (TextResource* t = CurrentText(); t && align >= taLeft && align <= taRight) t->align = align;
}

void PdfDoc::WriteText(const QString& text) {
  // Text accumulates across calls, so two writes without a line break join on one line.
  if (TextResource* t = CurrentText()) t->text += CleanText(text);
}

void PdfDoc::WriteText1252(std::string_view bytes) { WriteText(QString::fromStdString(text::Cp1252ToUtf8(bytes))); }

int PdfDoc::AddFont(const QString& path) {
  const QString family = RegisterFontFile(path);
  if (family.isEmpty()) return 0;
  addedFamilies_.push_back(family);
  // The first added file gets 15 and the next 16. A file added twice gets two numbers for one
  // family, and a failure returns 0 without using a number.
  return 14 + static_cast<int>(addedFamilies_.size());
}

void PdfDoc::EmbedFont(int font, bool embed) {
  // Every face the writer uses is embedded (as a subset); an added file is embedded once per
  // document however often it was added.
  (void)font;
  (void)embed;
}

int PdfDoc::AddedFaceCount() const {
  QStringList distinct;
  for (const QString& f : addedFamilies_)
    if (!distinct.contains(f)) distinct << f;
  return static_cast<int>(distinct.size());
}

QFont PdfDoc::Font(int font, int size) const {
  // A number past the added fonts falls through to StandardFont, which gives plain sans.
  QFont f = font >= 15 && font - 15 < static_cast<int>(addedFamilies_.size()) ? QFont(addedFamilies_[font - 15])
                                                                              : StandardFont(font);
  f.setPointSizeF(size);
  return f;
}

namespace {
// Metrics at the writer's resolution.
const QImage& MetricsDevice() {
  static const QImage device = [] {
    QImage i(1, 1, QImage::Format_RGB32);
    // 1200 / 0.0254 is about 47244 dots per metre, so the metrics match the writer's device.
    i.setDotsPerMeterX(static_cast<int>(kResolution / 0.0254));
    i.setDotsPerMeterY(static_cast<int>(kResolution / 0.0254));
    return i;
  }();
  return device;
}
}  // namespace

double PdfDoc::TextWidth(int font, int size, const QString& line) const {
  // Converts device pixels at 1200 dpi back to millimetres, e.g. 1200 pixels give 25.4 mm.
  return QFontMetricsF(Font(font, size), &MetricsDevice()).horizontalAdvance(line) * 25.4 / kResolution;
}

double PdfDoc::LineHeight(int font, int size) const {
  return QFontMetricsF(Font(font, size), &MetricsDevice()).lineSpacing() * 25.4 / kResolution;
}

int PdfDoc::CreateGraphic() {
  resources_.emplace_back(GraphicResource{});
  currentGraphic_ = ResourceCount();
  return currentGraphic_;
}

void PdfDoc::CurrentGraphic(int resource) {
  // A number that is out of range or not a graphic leaves the current graphic unchanged.
  if (resource >= 1 && resource <= ResourceCount() && std::holds_alternative<GraphicResource>(resources_[resource - 1]))
    currentGraphic_ = resource;
}

GraphicResource* PdfDoc::CurrentGraphicResource() {
  return currentGraphic_ >= 1 && currentGraphic_ <= ResourceCount()
             ? std::get_if<GraphicResource>(&resources_[currentGraphic_ - 1])
             : nullptr;
}

void PdfDoc::LineColor(int32_t rgb) {
  if (GraphicResource* g = CurrentGraphicResource()) g->lineColour = rgb & 0xFFFFFF;
}

void PdfDoc::LineWidth(int points) {
  // Negative widths become 0, which PaintPage draws as a one-pixel cosmetic pen.
  if (GraphicResource* g = CurrentGraphicResource()) g->lineWidth = std::max(points, 0);
}

void PdfDoc::FillColor(int32_t rgb) {
  if (GraphicResource* g = CurrentGraphicResource()) g->fillColour = rgb & 0xFFFFFF;
}

void PdfDoc::Rectangle(double x1, double y1, double x2, double y2) {
  if (GraphicResource* g = CurrentGraphicResource()) g->rects.push_back({x1, y1, x2, y2});
}

int PdfDoc::AddImageFile(const QString& path) {
  // The same picture read again (the logo of every header, an icon on every row) shares its
  // pixels, so the written document holds it once.
  const QByteArray bytes = ReadImageFile(path);
  // Keyed on the SHA-1 of the bytes, so two paths with the same content share one image; every
  // call still adds its own resource.
  const QByteArray key = QCryptographicHash::hash(bytes, QCryptographicHash::Sha1);
  auto it = decoded_.find(key);
  if (it == decoded_.end()) it = decoded_.emplace(key, DecodeImage(bytes)).first;
  return AddImage(it->second);
}

int PdfDoc::AddImage(const QImage& image) {
  if (image.isNull()) throw PdfError("empty picture");
  // Pixels are taken at 72 per inch, so a picture 720 pixels wide is 254 mm at 100 percent.
  resources_.emplace_back(ImageResource{image, image.width() * 25.4 / 72.0, image.height() * 25.4 / 72.0});
  return ResourceCount();
}

double PdfDoc::ImageWidth(int resource) const {
  const Resource* r = ResourceAt(resource);
  const ImageResource* i = r ? std::get_if<ImageResource>(r) : nullptr;
  return i ? i->widthMm : 0;
}

double PdfDoc::ImageHeight(int resource) const {
  const Resource* r = ResourceAt(resource);
  const ImageResource* i = r ? std::get_if<ImageResource>(r) : nullptr;
  return i ? i->heightMm : 0;
}

const Resource* PdfDoc::ResourceAt(int resource) const {
  return resource >= 1 && resource <= ResourceCount() ? &resources_[resource - 1] : nullptr;
}

int PdfDoc::ApplyResource(int page, int resource) {
  if (page < 1 || page > PageCount() || !ResourceAt(resource)) return 0;
  // A new object sits at (0, 0) at 100 percent. Its number is its 1-based position on the page,
  // and one resource may be placed any number of times.
  pages_[page - 1].push_back({resource, 0, 0, 100});
  return static_cast<int>(pages_[page - 1].size());
}

PageObject* PdfDoc::Object(int page, int object) {
  if (page < 1 || page > PageCount()) return nullptr;
  auto& objects = pages_[page - 1];
  return object >= 1 && object <= static_cast<int>(objects.size()) ? &objects[object - 1] : nullptr;
}

void PdfDoc::ScaleObject(int page, int object, double percent) {
  PageObject* o = Object(page, object);
  // Only images scale; the call is ignored for text and graphics.
  if (o && percent > 0 && std::holds_alternative<ImageResource>(resources_[o->resource - 1])) o->scale = percent;
}

void PdfDoc::Locate(int page, int object, double x, double y) {
  if (PageObject* o = Object(page, object)) {
    o->x = x;
    o->y = y;
  }
}

void PdfDoc::PaintPage(QPainter& p, int page, int dpi, const QPaintDevice* device) const {
  const double perMm = dpi / 25.4;
  const double pageH = kA4HeightMm * perMm;
  auto size = [perMm](double mm) { return mm * perMm; };
  auto devX = [perMm](double mm) { return mm * perMm; };
  // devY flips the axis so that y runs up from the bottom edge; an image's o.y is its top edge,
  // and the image extends downward from it.
  auto devY = [pageH, perMm](double mm) { return pageH - mm * perMm; };
  for (const PageObject& o : pages_[page - 1]) {
    const Resource& r = resources_[o.resource - 1];
    if (const auto* g = std::get_if<GraphicResource>(&r)) {
      QPen pen(Colour(g->lineColour));
      // Point widths become device pixels at dpi/72, e.g. 2 pt at 1200 dpi is about 33.3 pixels.
      pen.setWidthF(g->lineWidth == 0 ? 0.0 : g->lineWidth * dpi / 72.0);
      pen.setCosmetic(g->lineWidth == 0);
      p.setPen(pen);
      p.setBrush(Colour(g->fillColour));
      for (const Rect& rc : g->rects) {
        // Rectangles use page coordinates directly and ignore Locate. Equal y values draw a line;
        // otherwise the corners are ordered so that either diagonal pair works.
        if (rc.y1 == rc.y2) {
          p.drawLine(QPointF(devX(rc.x1), devY(rc.y1)), QPointF(devX(rc.x2), devY(rc.y2)));
        } else {
          p.drawRect(QRectF(QPointF(devX(std::min(rc.x1, rc.x2)), devY(std::max(rc.y1, rc.y2))),
                            QPointF(devX(std::max(rc.x1, rc.x2)), devY(std::min(rc.y1, rc.y2)))));
        }
      }
    } else if (const auto* im = std::get_if<ImageResource>(&r)) {
      const double w = im->widthMm * o.scale / 100, h = im->heightMm * o.scale / 100;
      p.drawImage(QRectF(devX(o.x), devY(o.y), size(w), size(h)), im->image);
    } else if (const auto* t = std::get_if<TextResource>(&r)) {
      const QFont font = Font(t->font, t->size);
      p.setFont(font);
      p.setPen(Colour(t->colour));
      // Measured on the target device so that alignment and line spacing match its resolution; the
      // first baseline sits one ascent below o.y.
      const QFontMetricsF fm(font, device);
      double baseline = devY(o.y) + fm.ascent();
      for (const QString& line : t->text.split(QLatin1Char('\n'))) {
        double x = devX(o.x);
        // With right alignment, x is the right end of each line; with centre alignment, it is the
        // middle.
        if (t->align == taRight) x -= fm.horizontalAdvance(line);
        else if (t->align == taCenter) x -= fm.horizontalAdvance(line) / 2;
        p.drawText(QPointF(x, baseline), line);
        baseline += fm.lineSpacing();
      }
    }
  }
}

QImage PdfDoc::PageImage(int page, int dpi) const {
  if (page < 1 || page > PageCount()) return {};
  // Paints one page as a white, anti-aliased raster; a bad page number gives a null image.
  QImage image(static_cast<int>(kA4WidthMm * dpi / 25.4), static_cast<int>(kA4HeightMm * dpi / 25.4),
               QImage::Format_RGB32);
  image.setDotsPerMeterX(static_cast<int>(dpi / 0.0254));
  image.setDotsPerMeterY(static_cast<int>(dpi / 0.0254));
  image.fill(Qt::white);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  PaintPage(p, page, dpi, &image);
  return image;
}

const std::vector<PageObject>& PdfDoc::Objects(int page) const {
  static const std::vector<PageObject> none;
  return page >= 1 && page <= PageCount() ? pages_[page - 1] : none;
}

QString PdfDoc::SaveToFile(const QString& fileName) const {
  // With no pages, no file is written and the returned name is empty.
  if (pages_.empty()) return {};
  const QString name = PdfFileName(fileName);
  // QSaveFile writes to a temporary file, and commit replaces the target only at the end, so a
  // throw leaves any earlier file untouched.
  QSaveFile file(name);
  if (!file.open(QIODevice::WriteOnly)) throw PdfError("cannot create the file");
  {
    // The writer lives in this block so that it finishes its output before commit.
    QPdfWriter writer(&file);
    writer.setPageSize(QPageSize(QPageSize::A4));
    // Zero margins make millimetre coordinates start at the paper's edge.
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    writer.setResolution(kResolution);
    writer.setCreator(QStringLiteral("Tramanta"));
    QPainter p;
    if (!p.begin(&writer)) throw PdfError("cannot start the document");
    // The pictures are charts and maps full of small text: JPEG rings around every letter and
    // the labels look drawn twice, so they go in without loss.
    p.setRenderHint(QPainter::LosslessImageRendering);
    for (int pg = 1; pg <= PageCount(); ++pg) {
      // The first page exists once painting begins; each later page needs newPage.
      if (pg > 1) writer.newPage();
      PaintPage(p, pg, kResolution, &writer);
    }
    if (!p.end()) throw PdfError("cannot finish the document");
  }
  if (!file.commit()) throw PdfError("cannot write the file");
  return name;
}

}  // namespace platform::pdf
