// The PDF document the reports draw through: pages, and texts, pictures and boxes placed on them
// by number, kept in memory and written as a PDF by SaveToFile (QPdfWriter over QPainter).
// Conventions: A4 portrait, millimetres, origin at the bottom-left corner with y growing upwards;
// texts and pictures are placed by their top-left corner; colours are r + 256 g + 65536 b; fonts
// 1 to 14 are the standard PDF fonts, 15 and up the TrueType files added, in the order added.
// An invalid page, object, resource or font number makes an operation do nothing and a getter
// return 0; reading a picture and saving raise PdfError.
#pragma once
#include <QFont>
#include <QByteArray>
#include <QImage>
#include <QString>
#include <cstdint>
#include <map>
#include <stdexcept>
#include <string_view>
#include <variant>
#include <vector>

class QPainter;
class QPaintDevice;

namespace platform::pdf {

struct PdfError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

inline constexpr int32_t RGB(int r, int g, int b) { return r + 256 * g + 65536 * b; }

inline constexpr double kA4WidthMm = 595.0 * 25.4 / 72.0;   // 209.9
inline constexpr double kA4HeightMm = 842.0 * 25.4 / 72.0;  // 297.0

enum TextAlignment : int { taLeft = 0, taCenter = 1, taRight = 2 };

// Largest picture read, in pixels: a bigger (or lying) header is refused before any allocation.
inline constexpr int64_t kMaxImagePixels = 40'000'000;

struct TextResource {
  int font = 5;
  int size = 10;
  int32_t colour = 0;
  int align = taLeft;
  QString text;  // lines separated by '\n'
};

struct ImageResource {
  QImage image;
  double widthMm = 0, heightMm = 0;  // natural size, 72 pixels per inch
};

struct Rect {
  double x1, y1, x2, y2;
};

struct GraphicResource {
  int32_t lineColour = 0;
  int lineWidth = 0;
  int32_t fillColour = RGB(255, 255, 255);
  std::vector<Rect> rects;
};

using Resource = std::variant<TextResource, ImageResource, GraphicResource>;

// A resource put on a page; texts and pictures keep their top-left corner.
struct PageObject {
  int resource = 0;
  double x = 0, y = 0;
  double scale = 100;  // per cent of a picture's natural size
};

class PdfDoc {
 public:
  PdfDoc();
  ~PdfDoc();
  PdfDoc(const PdfDoc&) = delete;
  PdfDoc& operator=(const PdfDoc&) = delete;

  // 1 A4 portrait (the only size); 3 millimetres (the only unit). Other values change nothing.
  void SetDefaultPageSize(int size) { (void)size; }
  void SetUnits(int units) { (void)units; }

  // Discards every page, resource and added font.
  void Clear();
  // Appends a page when page is the page count + 1 (pages are numbered from 1).
  void AddPage(int page);
  int PageCount() const { return static_cast<int>(pages_.size()); }
  double PageWidth(int page) const;

  // A new empty text made current: font 5, size 10, black, left-aligned.
  int CreateText();
  void TextFont(int font);
  void TextSize(int points);
  void TextColor(int32_t rgb);
  void TextAlign(int align);
  // Appends to the current text; CR, LF and CR LF start a new line, other control characters are
  // dropped, so no string can break the document.
  void WriteText(const QString& text);
  // The same for Windows-1252 bytes.
  void WriteText1252(std::string_view bytes);

  // A TrueType font file; its number (15 up), or 0 when the file cannot be used. Adding the same
  // file again gives a new number for the same face, which the document embeds once.
  int AddFont(const QString& path);
  void EmbedFont(int font, bool embed);

  int CreateGraphic();
  void CurrentGraphic(int resource);
  void LineColor(int32_t rgb);
  void LineWidth(int points);
  void FillColor(int32_t rgb);
  // A filled and outlined rectangle in page coordinates; with y1 == y2 a horizontal line.
  void Rectangle(double x1, double y1, double x2, double y2);

  // Reads a picture, its format taken from the content; PdfError when missing or unreadable.
  int AddImageFile(const QString& path);
  int AddImage(const QImage& image);
  double ImageWidth(int resource) const;
  double ImageHeight(int resource) const;

  // The width of one line of text and the distance between lines, in millimetres, as the
  // document will write them; lets a caller keep a text inside a box.
  double TextWidth(int font, int size, const QString& line) const;
  double LineHeight(int font, int size) const;

  // Puts the resource on the page as a new object; its number on that page (from 1), or 0.
  int ApplyResource(int page, int resource);
  // A picture object at percent of its natural size; 0 or less is ignored.
  void ScaleObject(int page, int object, double percent);
  // Moves an object's top-left corner to (x, y).
  void Locate(int page, int object, double x, double y);

  // Writes the document and returns the name written: ".pdf" is appended to a name whose
  // extension is not ".pdf" in any case. Nothing is written (and "" returned) when the document
  // has no page. The file is replaced only once complete. PdfError when it cannot be written.
  QString SaveToFile(const QString& fileName) const;

  // A page drawn as a picture at dpi pixels per inch, as the document writes it (a preview).
  QImage PageImage(int page, int dpi) const;

  // What was drawn, for the tests and the benchmarks.
  const std::vector<PageObject>& Objects(int page) const;
  const Resource* ResourceAt(int resource) const;
  int ResourceCount() const { return static_cast<int>(resources_.size()); }
  // Distinct font faces added.
  int AddedFaceCount() const;

 private:
  TextResource* CurrentText();
  GraphicResource* CurrentGraphicResource();
  PageObject* Object(int page, int object);
  QFont Font(int font, int size) const;
  void PaintPage(QPainter& p, int page, int dpi, const QPaintDevice* device) const;

  std::vector<std::vector<PageObject>> pages_;
  std::vector<Resource> resources_;  // resource k at index k - 1
  std::vector<QString> addedFamilies_;  // font 15 + i
  std::map<QByteArray, QImage> decoded_;  // pictures read, by their content's digest
  int currentText_ = 0;
  int currentGraphic_ = 0;
};

// The name SaveToFile writes for fileName.
QString PdfFileName(const QString& fileName);

}  // namespace platform::pdf
