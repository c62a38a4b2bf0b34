// Stand-ins for the graphics calls the map makes on a picture box's device context: polylines
// and polygons in device pixels with the box's current pen, rotated fonts described by a
// LOGFONT-like record, font selection, pixel reads, and saving a picture as a BMP file.
#pragma once
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include <QFont>

namespace platform::gdi {

class PictureBox;

struct POINTAPI {
  int32_t x = 0;
  int32_t y = 0;
};

// The fields of a logical font the map uses; the rest are 0.
struct LOGFONTA {
  int32_t lfHeight = 0;
  int32_t lfWidth = 0;
  int32_t lfEscapement = 0;  // tenths of a degree, counter-clockwise
  int32_t lfOrientation = 0;
  int32_t lfWeight = 0;
  uint8_t lfItalic = 0;
  std::string lfFaceName;
};

using HFONT = intptr_t;  // 0 is no font

// The device context of a picture box: pixel coordinates, the box's pen and brush, and the
// font selected into it (0 for the box's own font).
class DeviceContext {
 public:
  explicit DeviceContext(PictureBox& box) : box_(box) {}
  PictureBox& box() { return box_; }
  HFONT selectedFont = 0;

 private:
  PictureBox& box_;
};

// Each returns false when nothing could be drawn.
bool Polyline(DeviceContext& dc, const POINTAPI* points, int32_t count);
bool PolyPolyline(DeviceContext& dc, const POINTAPI* points, const int32_t* counts, int32_t parts);
bool Polygon(DeviceContext& dc, const POINTAPI* points, int32_t count);

HFONT CreateFontIndirectA(const LOGFONTA& lf);
// Selects a font into the context and returns the one selected before.
HFONT SelectObject(DeviceContext& dc, HFONT font);
bool DeleteObject(HFONT font);
// The Qt font and escapement of a created font (nothing for an unknown handle).
std::optional<std::pair<QFont, double>> FontOfHandle(HFONT font);
int LiveFontCount();

// The colour of a pixel in device coordinates, or -1 (CLR_INVALID) outside the picture.
int32_t GetPixel(DeviceContext& dc, int32_t x, int32_t y);

// Writes the box's picture as a Windows bitmap file; false when it could not be written.
bool SavePicture(PictureBox& box, const std::filesystem::path& path);

}  // namespace platform::gdi
