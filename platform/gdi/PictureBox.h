// Stand-in for a picture box with a persistent image: an off-screen QImage with the drawing
// state the map drawers set (fore colour, fill, line style and width, current position, font),
// measured in twips (15 per pixel) or in pixels. Colours are the Windows form R + 256 G + 65536 B.
#pragma once
#include <QFont>
#include <QImage>
#include <QPainter>
#include <memory>
#include <string>

namespace platform::gdi {

class DeviceContext;

constexpr int kTwipsPerPixel = 15;

inline constexpr int32_t RGB(int r, int g, int b) { return r + 256 * g + 65536 * b; }
QColor ToQColor(int32_t colour);
int32_t FromQColor(QColor c);

// FillStyle values and DrawStyle values in use.
enum FillStyleValue { FillSolid = 0, FillTransparent = 1 };
enum DrawStyleValue { DrawSolid = 0, DrawDash = 1, DrawDot = 2 };

// Raster operations of PaintPicture.
enum class RasterOp { SrcCopy, SrcAnd, MergePaint };

enum class ScaleMode { Twips, Pixels };

class PictureBox {
 public:
  PictureBox(int widthPx, int heightPx, ScaleMode mode = ScaleMode::Twips);
  ~PictureBox();
  PictureBox(const PictureBox&) = delete;
  PictureBox& operator=(const PictureBox&) = delete;

  void Resize(int widthPx, int heightPx);
  // Size in the box's own units.
  double Width() const;
  double Height() const;
  int PixelWidth() const { return image_.width(); }
  int PixelHeight() const { return image_.height(); }
  int UnitsPerPixel() const { return mode_ == ScaleMode::Twips ? kTwipsPerPixel : 1; }

  // Drawing state.
  int32_t ForeColor = 0;
  int FillStyle = FillTransparent;
  int32_t FillColor = 0;
  int DrawStyle = DrawSolid;
  int DrawWidth = 1;
  double CurrentX = 0;
  double CurrentY = 0;
  std::string FontName = "Arial";
  double FontSize = 8;  // points
  bool FontBold = false;

  // Line (x1, y1)-(x2, y2), colour; the line moves the current position to its end.
  void Line(double x1, double y1, double x2, double y2, int32_t colour);
  // Line ... B: an outlined box in `colour`, filled with FillColor when FillStyle is solid.
  void Box(double x1, double y1, double x2, double y2, int32_t colour);
  // Line ... BF: a box filled with `colour`, outline in the same colour at DrawWidth.
  void BoxFilled(double x1, double y1, double x2, double y2, int32_t colour);
  // Circle (x, y), r, colour: outline in colour, filled with FillColor when FillStyle is solid.
  void Circle(double x, double y, double r, int32_t colour);
  // Prints text with its top-left corner at the current position, in ForeColor and the box's
  // font (or the font selected into the device context); moves CurrentX past the text.
  void Print(const std::string& utf8);
  double TextWidth(const std::string& utf8);
  double TextHeight(const std::string& utf8);
  // Paints a picture at its natural size with its top-left corner at (x, y).
  void PaintPicture(const QImage& picture, double x, double y, RasterOp op = RasterOp::SrcCopy);
  // The colour at (x, y), or -1 outside the picture.
  int32_t Point(double x, double y) const;
  // The colour of a device pixel, or -1 outside the picture (drawing stays open).
  int32_t PixelAt(int x, int y) const;
  // Fills the whole picture with a colour (the box's background).
  void Clear(int32_t colour);

  DeviceContext& hDC() { return *dc_; }
  // The picture; finishes pending drawing first.
  const QImage& Image();

  // Device-pixel drawing used by the device context (pen and brush from the box's state).
  QPainter& Painter();
  QPen CurrentPen(int32_t colour) const;
  // A solid polyline of `width` pixels written straight into the picture (square ends and
  // joins, as a geometric pen draws them); the map's road passes go through here.
  void SolidPolyline(const QPoint* pts, int n, int32_t colour, int width);
  QBrush CurrentBrush() const;
  QFont CurrentFont() const;

 private:
  int ToPx(double v) const;
  void EndPainting();

  QImage image_;
  ScaleMode mode_;
  std::unique_ptr<QPainter> painter_;
  std::unique_ptr<DeviceContext> dc_;
};

}  // namespace platform::gdi
