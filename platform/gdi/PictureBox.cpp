/*
 * Keeps a white RGB32 image, a QPainter on it opened on first use, and a device context that
 * refers back to the box. Drawing calls turn box units into pixels with ToPx and take pen and
 * brush from the public drawing state; the line, box, circle and text calls also move CurrentX and
 * CurrentY. Resize, Clear, Image and the destructor end the painter before the image is replaced
 * or handed out, and the next drawing call opens a new one. Colours pass between the Windows
 * integer form and QColor through ToQColor and FromQColor.
 */
#include "platform/gdi/PictureBox.h"

#include <QFontMetrics>
#include <algorithm>
#include <cmath>

#include "platform/gdi/Gdi.h"

namespace platform::gdi {

// The low byte is red, the next green and the third blue: RGB(255, 128, 0) is 33023, which gives
// back red 255, green 128, blue 0.
QColor ToQColor(int32_t c) { return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF); }
int32_t FromQColor(QColor c) { return RGB(c.red(), c.green(), c.blue()); }

PictureBox::PictureBox(int widthPx, int heightPx, ScaleMode mode)
    : image_(std::max(1, widthPx), std::max(1, heightPx), QImage::Format_RGB32),
      mode_(mode),
      dc_(std::make_unique<DeviceContext>(*this)) {
  image_.fill(Qt::white);
}

PictureBox::~PictureBox() { EndPainting(); }

void PictureBox::EndPainting() {
  if (painter_) {
    painter_->end();
    painter_.reset();
  }
}

// The painter is ended before its image is replaced; the next drawing call opens one on the new
// image.
void PictureBox::Resize(int widthPx, int heightPx) {
  EndPainting();
  image_ = QImage(std::max(1, widthPx), std::max(1, heightPx), QImage::Format_RGB32);
  image_.fill(Qt::white);
}

double PictureBox::Width() const { return double(image_.width()) * UnitsPerPixel(); }
double PictureBox::Height() const { return double(image_.height()) * UnitsPerPixel(); }

QPainter& PictureBox::Painter() {
  if (!painter_) {
    painter_ = std::make_unique<QPainter>(&image_);
    painter_->setRenderHint(QPainter::Antialiasing, false);
  }
  return *painter_;
}

const QImage& PictureBox::Image() {
  EndPainting();
  return image_;
}

// In twips 150 becomes 10 pixels and 7 rounds to 0. A NaN becomes 100000000, and anything 1e8
// pixels or more from 0 becomes 100000000 with its sign, so the int cast cannot overflow.
int PictureBox::ToPx(double v) const {
  double p = v / UnitsPerPixel();
  if (!(std::fabs(p) < 1e8)) return p < 0 ? -100000000 : 100000000;
  return static_cast<int>(std::lround(p));
}

QPen PictureBox::CurrentPen(int32_t colour) const {
  QPen pen(ToQColor(colour));
  pen.setWidth(std::max(1, DrawWidth));
  pen.setCapStyle(Qt::SquareCap);
  pen.setJoinStyle(Qt::BevelJoin);
  if (DrawStyle == DrawDash) pen.setStyle(Qt::DashLine);
  else if (DrawStyle == DrawDot) pen.setStyle(Qt::DotLine);
  return pen;
}

QBrush PictureBox::CurrentBrush() const {
  if (FillStyle == FillSolid) return QBrush(ToQColor(FillColor));
  return Qt::NoBrush;
}

QFont PictureBox::CurrentFont() const {
  QFont f(QString::fromStdString(FontName));
  // Points become pixels at 96 per inch: 8 points give 10.67, rounded to 11 pixels.
  f.setPixelSize(std::max(1, static_cast<int>(std::lround(FontSize * 96.0 / 72.0))));
  f.setBold(FontBold);
  return f;
}

void PictureBox::Line(double x1, double y1, double x2, double y2, int32_t colour) {
  QPainter& p = Painter();
  p.setPen(CurrentPen(colour));
  p.drawLine(ToPx(x1), ToPx(y1), ToPx(x2), ToPx(y2));
  CurrentX = x2;
  CurrentY = y2;
}

void PictureBox::Box(double x1, double y1, double x2, double y2, int32_t colour) {
  QPainter& p = Painter();
  p.setPen(CurrentPen(colour));
  p.setBrush(CurrentBrush());
  QRect r(QPoint(ToPx(std::min(x1, x2)), ToPx(std::min(y1, y2))), QPoint(ToPx(std::max(x1, x2)), ToPx(std::max(y1, y2))));
  // A stroked QRect covers its size plus the pen width. Corners at pixels 0 and 10 make an 11-wide
  // rectangle, which is shrunk to 10 here, so a 1-pixel outline lies on columns 0 through 10.
  p.drawRect(r.adjusted(0, 0, -1, -1).normalized());
  CurrentX = x2;
  CurrentY = y2;
}

void PictureBox::BoxFilled(double x1, double y1, double x2, double y2, int32_t colour) {
  QPainter& p = Painter();
  QPen pen = CurrentPen(colour);
  // The outline is solid with mitred corners whatever DrawStyle is set to, so a dashed or dotted
  // style never breaks the edge of the filled box.
  pen.setStyle(Qt::SolidLine);
  pen.setJoinStyle(Qt::MiterJoin);
  p.setPen(pen);
  p.setBrush(QBrush(ToQColor(colour)));
  QRect r(QPoint(ToPx(std::min(x1, x2)), ToPx(std::min(y1, y2))), QPoint(ToPx(std::max(x1, x2)), ToPx(std::max(y1, y2))));
  p.drawRect(r);
  CurrentX = x2;
  CurrentY = y2;
}

void PictureBox::Circle(double x, double y, double r, int32_t colour) {
  QPainter& p = Painter();
  p.setPen(CurrentPen(colour));
  p.setBrush(CurrentBrush());
  int rp = std::max(1, ToPx(r));
  p.drawEllipse(QPoint(ToPx(x), ToPx(y)), rp, rp);
  CurrentX = x;
  CurrentY = y;
}

void PictureBox::Print(const std::string& utf8) {
  QPainter& p = Painter();
  QString text = QString::fromStdString(utf8);
  QFont font = CurrentFont();
  double escapement = 0;
  // A selected handle missing from the font table leaves the box's own font in use.
  if (dc_->selectedFont) {
    if (auto f = FontOfHandle(dc_->selectedFont)) {
      font = f->first;
      escapement = f->second;
    }
  }
  p.setFont(font);
  p.setPen(ToQColor(ForeColor));
  QFontMetrics fm(font);
  int x = ToPx(CurrentX), y = ToPx(CurrentY);
  // The painter moves to the current position and turns by minus the escapement, because Qt turns
  // clockwise for positive angles; save and restore keep the turn off later drawing.
  if (escapement != 0) {
    p.save();
    p.translate(x, y);
    p.rotate(-escapement);
    p.drawText(0, fm.ascent(), text);
    p.restore();
  } else {
    p.drawText(x, y + fm.ascent(), text);
  }
  // Only CurrentX advances, by the unrotated text width, even when the text is drawn rotated.
  CurrentX += double(fm.horizontalAdvance(text)) * UnitsPerPixel();
}

double PictureBox::TextWidth(const std::string& utf8) {
  QFontMetrics fm(CurrentFont());
  return double(fm.horizontalAdvance(QString::fromStdString(utf8))) * UnitsPerPixel();
}

double PictureBox::TextHeight(const std::string&) {
  QFontMetrics fm(CurrentFont());
  return double(fm.height()) * UnitsPerPixel();
}

void PictureBox::PaintPicture(const QImage& picture, double x, double y, RasterOp op) {
  QPainter& p = Painter();
  switch (op) {
    case RasterOp::SrcCopy: p.setCompositionMode(QPainter::CompositionMode_SourceOver); break;
    case RasterOp::SrcAnd: p.setCompositionMode(QPainter::RasterOp_SourceAndDestination); break;
    case RasterOp::MergePaint: p.setCompositionMode(QPainter::RasterOp_NotSourceOrDestination); break;
  }
  p.drawImage(QPoint(ToPx(x), ToPx(y)), picture.convertToFormat(QImage::Format_RGB32));
  p.setCompositionMode(QPainter::CompositionMode_SourceOver);
}

int32_t PictureBox::Point(double x, double y) const {
  int px = ToPx(x), py = ToPx(y);
  if (px < 0 || py < 0 || px >= image_.width() || py >= image_.height()) return -1;
  return FromQColor(QColor(image_.pixel(px, py)));
}

int32_t PictureBox::PixelAt(int x, int y) const {
  if (x < 0 || y < 0 || x >= image_.width() || y >= image_.height()) return -1;
  return FromQColor(QColor(image_.pixel(x, y)));
}

// Width spreads across the line as offsets lo to hi: width 3 gives -1 to 1, and width 4 gives -1
// to 2. Each segment steps along its longer axis and paints a run of w pixels across it. Each
// point also gets a w by w square, so ends and joins come out square.
void PictureBox::SolidPolyline(const QPoint* pts, int n, int32_t colour, int width) {
  // The painter draws into the same buffer and batches nothing, so both can be mixed.
  const int W = image_.width(), H = image_.height();
  uchar* base = const_cast<uchar*>(image_.constBits());
  const qsizetype stride = image_.bytesPerLine();
  const QRgb c = ToQColor(colour).rgb();
  const int w = std::max(1, width), lo = -(w - 1) / 2, hi = w / 2;
  auto span = [&](int x0, int x1, int y) {
    if (y < 0 || y >= H) return;
    x0 = std::max(x0, 0);
    x1 = std::min(x1, W - 1);
    QRgb* row = reinterpret_cast<QRgb*>(base + stride * y);
    for (int x = x0; x <= x1; ++x) row[x] = c;
  };
  auto square = [&](int x, int y) {
    for (int yy = y + lo; yy <= y + hi; ++yy) span(x + lo, x + hi, yy);
  };
  auto offscreen = [&](const QPoint& a, const QPoint& b) {
    return (a.x() + hi < 0 && b.x() + hi < 0) || (a.x() + lo >= W && b.x() + lo >= W) ||
           (a.y() + hi < 0 && b.y() + hi < 0) || (a.y() + lo >= H && b.y() + lo >= H);
  };
  for (int i = 0; i < n; ++i) {
    // A segment whose ends, widened by the run, both lie beyond the same edge is skipped; its
    // points may still get their squares below.
    if (i + 1 < n && !offscreen(pts[i], pts[i + 1])) {
      const double x0 = pts[i].x(), y0 = pts[i].y(), x1 = pts[i + 1].x(), y1 = pts[i + 1].y();
      const double dx = x1 - x0, dy = y1 - y0;
      if (std::fabs(dx) >= std::fabs(dy)) {
        int a = static_cast<int>(std::min(x0, x1)), b = static_cast<int>(std::max(x0, x1));
        // Steps are clamped to a band w pixels beyond the picture, so far-off coordinates cost no
        // more work than the picture's size.
        a = std::max(a, -w);
        b = std::min(b, W + w);
        for (int x = a; x <= b; ++x) {
          int y = dx == 0 ? static_cast<int>(y0) : static_cast<int>(std::lround(y0 + (x - x0) * dy / dx));
          if (y + hi < 0 || y + lo >= H) continue;
          for (int yy = y + lo; yy <= y + hi; ++yy)
            if (x >= 0 && x < W && yy >= 0 && yy < H) reinterpret_cast<QRgb*>(base + stride * yy)[x] = c;
        }
      } else {
        int a = static_cast<int>(std::min(y0, y1)), b = static_cast<int>(std::max(y0, y1));
        a = std::max(a, -w);
        b = std::min(b, H + w);
        for (int y = a; y <= b; ++y) {
          int x = static_cast<int>(std::lround(x0 + (y - y0) * dx / dy));
          span(x + lo, x + hi, y);
        }
      }
    }
    const QPoint& p = pts[i];
    // With width 1 the segments already cover every point, so the square is drawn only for wider
    // lines and only when it touches the picture.
    if (w > 1 && p.x() + hi >= 0 && p.x() + lo < W && p.y() + hi >= 0 && p.y() + lo < H) square(p.x(), p.y());
  }
}

void PictureBox::Clear(int32_t colour) {
  EndPainting();
  image_.fill(ToQColor(colour));
}

}  // namespace platform::gdi
