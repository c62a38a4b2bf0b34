/*
 * Translates window key codes into map actions and applies the view keys to the transform. It also
 * maps a scale to an imagery zoom level and builds the satellite and error-report page addresses.
 * Numbers in addresses are written locale-free, and each address is passed through
 * WebPage::CheckedAddress.
 */
#include "app/map/interaction/MapCommands.h"

#include <array>
#include <charconv>
#include <utility>

#include "app/core/NumberFormat.h"
#include "app/core/WebPage.h"

namespace MapCommands {

namespace {

// The arrow keys move the view by this much map, whatever the scale.
constexpr double kArrowStep = 5000;

// Upper scale bound of each imagery zoom level from 5 on; above the last, 21.
constexpr std::array<double, 16> kSatelliteZoomThresholds{500,    900,    1300,   2500,    4900,    9550,
                                                          20500,  36250,  64250,  166500,  357000,  633000,
                                                          1355000, 2650000, 5300000, 10600000};

// Plain decimal text, '.' as separator whatever the locale and never an exponent, trailing
// zeros dropped.
QString PlainNumber(double v, int decimals) {
  char buf[400];
  // The buffer holds any double in fixed notation (a few hundred digits). On a conversion error
  // the length is 0, so the result is empty.
  const auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, decimals);
  QString s = QString::fromLatin1(buf, r.ec == std::errc() ? r.ptr - buf : 0);
  // Only a fractional part is trimmed, so "100" stays, while "19.430000" becomes "19.43".
  if (s.contains(QLatin1Char('.'))) {
    while (s.endsWith(QLatin1Char('0'))) s.chop(1);
    if (s.endsWith(QLatin1Char('.'))) s.chop(1);
  }
  // A tiny negative such as −1e-7 at 6 decimals gives "-0.000000", which trims to "-0" and is
  // shown as "0".
  if (s == QLatin1String("-0")) s = QStringLiteral("0");
  return s;
}

// A single-precision value with at most 7 significant digits, never an exponent.
QString SingleText(float v) { return QString::fromStdString(NumberFormat::General(v, NumberFormat::FileLocale())); }

}  // namespace

KeyAction MapKey(int keyCode, bool mapMenuShown) {
  switch (keyCode) {
    case 27:
      return {Key::Reset};
    case 33:
    case 109:
      return {Key::ZoomOut};
    case 34:
    case 107:
      return {Key::ZoomIn};
    case 37:
      return {Key::West};
    case 38:
      return {Key::North};
    case 39:
      return {Key::East};
    case 40:
      return {Key::South};
    default:
      break;
  }
  // Codes 49 to 53 map to menu items 0 to 4; e.g. 51 gives item 2.
  if (keyCode >= 49 && keyCode <= 53 && mapMenuShown) return {Key::MenuItem, keyCode - 49};
  return {};
}

bool ApplyViewKey(Key key, MapView::ViewTransform& v, const MapView::MapSize& map) {
  switch (key) {
    case Key::ZoomIn:
      MapView::ZoomInSteps(v, 1, map);
      return true;
    case Key::ZoomOut:
      MapView::ZoomOutSteps(v, 1, map);
      return true;
    case Key::West:
      // Raising OffsetX shifts every point right on screen, revealing more to the west. The step
      // is a fixed 5000 twips, so it covers fewer degrees the larger the scale (one degree at
      // scale 5000).
      v.OffsetX += kArrowStep;
      return true;
    case Key::North:
      // Raising OffsetY shifts points down because y grows southward, revealing more to the north.
      v.OffsetY += kArrowStep;
      return true;
    case Key::East:
      v.OffsetX -= kArrowStep;
      return true;
    case Key::South:
      v.OffsetY -= kArrowStep;
      return true;
    default:
      return false;
  }
}

int SatelliteZoom(double scale) {
  // Each bound passed adds one level; e.g. 2000 passes 500, 900 and 1300 and stops at 2500, giving
  // 8. Above all 16 bounds the result is 21.
  int zoom = 5;
  for (double bound : kSatelliteZoomThresholds) {
    if (scale <= bound) return zoom;
    ++zoom;
  }
  return zoom;
}

QString SatelliteViewAddress(const QString& serverBaseUrl, const MapView::ViewTransform& v, const MapView::MapSize& map) {
  // A blank or whitespace-only base gives an empty address without calling CheckedAddress.
  if (serverBaseUrl.trimmed().isEmpty()) return {};
  // The middle of the view is converted and narrowed to float so that SingleText writes at most 7
  // significant digits.
  const float lat = static_cast<float>(MapView::MapYToLat(v, map.Height / 2));
  const float lon = static_cast<float>(MapView::MapXToLon(v, map.Width / 2));
  return WebPage::CheckedAddress(serverBaseUrl + QStringLiteral("licenses/GoogleMap.php?Zoom=") +
                    QString::number(SatelliteZoom(v.Scale)) + QStringLiteral("&Lat=") + SingleText(lat) +
                    QStringLiteral("&Lon=") + SingleText(lon));
}

QString ReportErrorAddress(const QString& webSiteUrl, double lat, double lon) {
  if (webSiteUrl.trimmed().isEmpty()) return {};
  // Six decimals are kept, then trailing zeros are dropped by PlainNumber.
  return WebPage::CheckedAddress(webSiteUrl + QStringLiteral("PC/Help/ReportError.php?Lat=") + PlainNumber(lat, 6) +
                    QStringLiteral("&Lon=") + PlainNumber(lon, 6));
}

}  // namespace MapCommands
