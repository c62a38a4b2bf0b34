#include "platform/gdi/Gdi.h"

#include <QImageWriter>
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
  HFONT next = 1;
};

FontTable& Fonts() {
  static FontTable table;
  return table;
}

void StrokePath(DeviceContext& dc, const POINTAPI* pts, int32_t n, std::vector<QPoint>& scratch) {
  scratch.resize(static_cast<size_t>(n));
  for (int32_t i = 0; i < n; ++i) scratch[static_cast<size_t>(i)] = QPoint(pts[i].x, pts[i].y);
  QPainter& p = dc.box().Painter();
  if (n == 1) p.drawPoint(scratch[0]);
  else p.drawPolyline(scratch.data(), n);
}

}  // namespace

bool Polyline(DeviceContext& dc, const POINTAPI* points, int32_t count) {
  if (!points || count < 2) return false;
  PictureBox& box = dc.box();
  box.Painter().setPen(box.CurrentPen(box.ForeColor));
  std::vector<QPoint> scratch;
  StrokePath(dc, points, count, scratch);
  return true;
}

bool PolyPolyline(DeviceContext& dc, const POINTAPI* points, const int32_t* counts, int32_t parts) {
  if (!points || !counts || parts < 1) return false;
  PictureBox& box = dc.box();
  box.Painter().setPen(box.CurrentPen(box.ForeColor));
  std::vector<QPoint> scratch;
  const POINTAPI* p = points;
  for (int32_t i = 0; i < parts; ++i) {
    if (counts[i] < 0) return false;
    if (counts[i] >= 2) StrokePath(dc, p, counts[i], scratch);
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
  std::vector<QPoint> pts(static_cast<size_t>(count));
  for (int32_t i = 0; i < count; ++i) pts[static_cast<size_t>(i)] = QPoint(points[i].x, points[i].y);
  painter.drawPolygon(pts.data(), count, Qt::OddEvenFill);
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
  QImageWriter w(QString::fromStdString(path.string()), "bmp");
  return w.write(box.Image());
}

}  // namespace platform::gdi
