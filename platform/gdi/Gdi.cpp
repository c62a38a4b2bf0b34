/*
 * Maps device-context calls onto a PictureBox: the line and polygon calls set the box's pen from
 * ForeColor and draw through its QPainter, while solid polylines go to the box's own pixel writer
 * instead. Fonts live in one process-wide table behind a mutex, each handle holding a Qt font and
 * its escapement in degrees. SelectObject only records a handle in the context, and
 * PictureBox::Print looks that handle up.
 */
#include "platform/gdi/Gdi.h"

#include <QImageWriter>
#include <QSaveFile>
#include <algorithm>
#include <map>
#include <mutex>
#include <vector>

#include "platform/gdi/PictureBox.h"

namespace platform::gdi {

namespace {

struct FontTable {
  std::mutex lock;
  std::map<HFONT, std::pair<QFont, double>> fonts;
  // Handles count up from 1, so no created font gets 0, the no-font value.
  HFONT next = 1;
};

FontTable& Fonts() {
  static FontTable table;
  return table;
}

// The reinterpret_cast in AsQPoints relies on this; where the layouts differ the build stops here.
static_assert(sizeof(POINTAPI) == sizeof(QPoint) && alignof(POINTAPI) == alignof(QPoint),
              "device points are handed to the painter as they are");

// POINTAPI and QPoint are both two 32-bit integers, x then y.
const QPoint* AsQPoints(const POINTAPI* pts) { return reinterpret_cast<const QPoint*>(pts); }

void StrokePath(DeviceContext& dc, const POINTAPI* pts, int32_t n) {
  PictureBox& box = dc.box();
  // SolidPolyline takes colour and width from the box's state, so the caller's pen matters only
  // for dashed and dotted styles.
  if (box.DrawStyle == DrawSolid) {
    box.Painter();  // opening the painter detaches the picture from copies handed out earlier
    box.SolidPolyline(AsQPoints(pts), n, box.ForeColor, box.DrawWidth);
    return;
  }
  QPainter& p = box.Painter();
  if (n == 1) p.drawPoint(pts[0].x, pts[0].y);
  else p.drawPolyline(AsQPoints(pts), n);
}

}  // namespace

bool Polyline(DeviceContext& dc, const POINTAPI* points, int32_t count) {
  if (!points || count < 2) return false;
  PictureBox& box = dc.box();
  box.Painter().setPen(box.CurrentPen(box.ForeColor));
  StrokePath(dc, points, count);
  return true;
}

// Parts come in order from one flat array: counts {3, 1, 2} draw points 0 to 2, skip point 3 and
// draw points 4 and 5; a negative count returns false after earlier parts are drawn.
bool PolyPolyline(DeviceContext& dc, const POINTAPI* points, const int32_t* counts, int32_t parts) {
  if (!points || !counts || parts < 1) return false;
  PictureBox& box = dc.box();
  box.Painter().setPen(box.CurrentPen(box.ForeColor));
  const POINTAPI* p = points;
  for (int32_t i = 0; i < parts; ++i) {
    if (counts[i] < 0) return false;
    if (counts[i] >= 2) StrokePath(dc, p, counts[i]);
    p += counts[i];
  }
  return true;
}

bool Polygon(DeviceContext& dc, const POINTAPI* points, int32_t count) {
  if (!points || count < 2) return false;
  PictureBox& box = dc.box();
  QPainter& painter = box.Painter();
  painter.setPen(box.CurrentPen(box.ForeColor));
  painter.setBrush(box.CurrentBrush());
  painter.drawPolygon(AsQPoints(points), count, Qt::OddEvenFill);
  return true;
}

HFONT CreateFontIndirectA(const LOGFONTA& lf) {
  QFont f(lf.lfFaceName.empty() ? QString("Arial") : QString::fromStdString(lf.lfFaceName));
  // A positive height is the cell height; the character height is about four fifths of it.
  int h = lf.lfHeight > 0 ? std::max(1, lf.lfHeight * 4 / 5) : std::max(1, -lf.lfHeight);
  f.setPixelSize(h);
  if (lf.lfWeight > 0) f.setWeight(static_cast<QFont::Weight>(std::clamp(lf.lfWeight, 100, 900)));
  f.setItalic(lf.lfItalic != 0);
  auto& t = Fonts();
  std::lock_guard g(t.lock);
  HFONT h2 = t.next++;
  t.fonts.emplace(h2, std::make_pair(f, lf.lfEscapement / 10.0));
  return h2;
}

// The handle is not checked here; Print falls back to the box's own font for a handle missing from
// the table.
HFONT SelectObject(DeviceContext& dc, HFONT font) {
  HFONT old = dc.selectedFont;
  dc.selectedFont = font;
  return old;
}

bool DeleteObject(HFONT font) {
  auto& t = Fonts();
  std::lock_guard g(t.lock);
  return t.fonts.erase(font) > 0;
}

std::optional<std::pair<QFont, double>> FontOfHandle(HFONT font) {
  auto& t = Fonts();
  std::lock_guard g(t.lock);
  auto it = t.fonts.find(font);
  if (it == t.fonts.end()) return std::nullopt;
  return it->second;
}

int LiveFontCount() {
  auto& t = Fonts();
  std::lock_guard g(t.lock);
  return static_cast<int>(t.fonts.size());
}

int32_t GetPixel(DeviceContext& dc, int32_t x, int32_t y) {
  return dc.box().PixelAt(x, y);
}

bool SavePicture(PictureBox& box, const std::filesystem::path& path) {
  // Written beside the target and renamed over it, so a failure leaves no half-written file.
  QSaveFile file(QString::fromStdString(path.string()));
  if (!file.open(QIODevice::WriteOnly)) return false;
  QImageWriter w(&file, "bmp");
  // Image() ends any open painter first, so everything drawn so far is in the bytes written.
  if (!w.write(box.Image())) {
    file.cancelWriting();
    return false;
  }
  return file.commit();
}

}  // namespace platform::gdi
