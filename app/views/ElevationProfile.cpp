#include "app/views/ElevationProfile.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>

#include "app/core/NumberFormat.h"
#include "app/map/LabelBitmaps.h"
#include "platform/gdi/Gdi.h"
#include "platform/gdi/PictureBox.h"

namespace ElevationProfile {
namespace {

using platform::gdi::RGB;

constexpr double kLeftMargin = 1000;  // twips kept for the elevation labels
constexpr double kDistanceBandTop = 3200;

ProfileSample SampleAt(float lon, float lat, float distance, const ElevationLookup& elevationAt) {
  ProfileSample s;
  s.lon = lon;
  s.lat = lat;
  s.distance = distance;
  s.elevation = elevationAt ? elevationAt(lon, lat) : kUnknownElevation;
  return s;
}

bool Known(const ProfileSample& s) { return s.elevation != kUnknownElevation; }

// The whole km of a grid label, written without an integer cast, whatever the distance.
std::string WholeKm(double km) { return NumberFormat::General(std::trunc(km)); }

// Twips to the nearest pixel.
int32_t Px(double twips) { return static_cast<int32_t>(std::lround(twips / platform::gdi::kTwipsPerPixel)); }

void FillPolygon(platform::gdi::PictureBox& box, const std::vector<platform::gdi::POINTAPI>& pts, int32_t colour) {
  box.FillStyle = platform::gdi::FillSolid;
  box.FillColor = colour;
  box.ForeColor = colour;
  platform::gdi::Polygon(box.hDC(), pts.data(), static_cast<int32_t>(pts.size()));
}

void DrawProfileGrid(const Profile& p, platform::gdi::PictureBox& box) {
  const double w = box.Width(), h = box.Height();
  const double h85 = 0.85 * h;
  const int32_t line = RGB(40, 40, 40);
  box.FontName = "Arial";
  box.FontSize = 8;
  box.FontBold = false;
  box.ForeColor = line;
  box.DrawWidth = 1;
  const double range = p.highest - p.lowest;
  for (double off = 0; off <= std::round(h); off += 400) {
    const double e = std::max(0.0, (h85 - off + 150) * range / h85 + p.lowest);
    // The top edge's label would sit above the chart, cut off: lines below it only.
    if (off == 0) continue;
    box.Line(0, off, w, off, line);
    box.CurrentX = 50;
    box.CurrentY = off - 200;
    box.Print(std::to_string(static_cast<int64_t>(e)) + " mtrs");
  }
  double previousEnd = 0;
  for (double off = kLeftMargin; off <= w; off += 1000) {
    const double km = DistanceAtX(p, off, w);
    box.Line(off, 0, off, h, line);
    const std::string label = WholeKm(km) + " Kms";
    const double width = box.TextWidth(label);
    // The last lines stand close to the right edge, where a label right of its line would be cut:
    // it moves left to end inside the chart, or stands left of its line when that would cross it,
    // and is left out when no place keeps it clear of the previous label.
    double x = std::min(off + 60, w - 60 - width);
    if (x < off + 15) x = off - 60 - width;
    if (x < previousEnd + 60) continue;
    box.CurrentX = x;
    box.CurrentY = h - 300;
    box.Print(label);
    previousEnd = x + width;
  }
}

}  // namespace

int32_t SamplingInterval(double routeKm) {
  if (!(routeKm > 0)) return 1;  // also a length that is not a number
  int32_t d = static_cast<int32_t>(std::clamp(routeKm / 30, 1.0, 20.0));
  if (routeKm / d >= 251) d = static_cast<int32_t>(std::min(routeKm / 250, double(INT32_MAX)));
  return d;
}

Profile ComputeProfile(const std::vector<RoutePiece>& pieces, double routeKm, const ElevationLookup& elevationAt,
                       const Progress& progress) {
  Profile p;
  p.routeKm = static_cast<float>(std::clamp(routeKm, double(-FLT_MAX), double(FLT_MAX)));
  auto firstVertex = std::find_if(pieces.begin(), pieces.end(), [](const RoutePiece& r) { return !r.Lons.empty(); });
  if (firstVertex == pieces.end()) return p;
  const int32_t pieceCount = static_cast<int32_t>(pieces.size());
  if (progress.start) progress.start(std::max(1, pieceCount));
  p.samples.push_back(SampleAt(firstVertex->Lons[0], firstVertex->Lats[0], 0, elevationAt));
  const double d = SamplingInterval(routeKm);
  double walked = 0, last = 0;
  float endLon = firstVertex->Lons[0], endLat = firstVertex->Lats[0];
  // Every piece is walked, the last one too, so the profile reaches the destination.
  for (int32_t j = 0; j < pieceCount; ++j) {
    const RoutePiece& piece = pieces[static_cast<size_t>(j)];
    const size_t n = std::min(piece.Lons.size(), piece.Lats.size());
    for (size_t k = 0; k + 1 < n; ++k) {
      if (walked - last > d) {
        p.samples.push_back(SampleAt(piece.Lons[k], piece.Lats[k], static_cast<float>(walked), elevationAt));
        last = walked;
      }
      walked += MapView::GreatCircleKm(piece.Lons[k], piece.Lats[k], piece.Lons[k + 1], piece.Lats[k + 1]);
    }
    if (n > 0) {
      endLon = piece.Lons[n - 1];
      endLat = piece.Lats[n - 1];
    }
    if (progress.step) progress.step(j + 1);
  }
  p.samples.push_back(SampleAt(endLon, endLat, static_cast<float>(walked), elevationAt));
  return p;
}

void ProfileElevationRange(Profile& p) {
  // Points without contour data are left out: a -1 would stretch the range down to sea level.
  int16_t lowest = 32000, highest = -100;
  bool any = false;
  for (size_t i = 1; i < p.samples.size(); ++i) {
    if (!Known(p.samples[i])) continue;
    lowest = std::min(lowest, p.samples[i].elevation);
    highest = std::max(highest, p.samples[i].elevation);
    any = true;
  }
  if (!any) lowest = highest = 0;
  if (highest <= lowest) highest = static_cast<int16_t>(lowest + 1);
  p.lowest = lowest;
  p.highest = highest;
}

void PlaceSamples(Profile& p, double w, double h) {
  const double w9 = 0.9 * w, h85 = 0.85 * h;
  const double range = p.highest - p.lowest;
  // A route of no length puts every sample at the left edge rather than dividing by zero.
  const double length = p.routeKm > 0 ? p.routeKm : 1;
  for (size_t i = 1; i < p.samples.size(); ++i) {
    ProfileSample& s = p.samples[i];
    const int32_t e = Known(s) ? s.elevation : p.lowest;
    // A length far shorter than the walk (a damaged saved route) puts samples far off the chart;
    // kept within what a single and the pixel conversion hold.
    s.chartX = static_cast<float>(std::clamp(s.distance / length * w9 + kLeftMargin, -1e9, 1e9));
    s.chartY = static_cast<float>(h85 - h85 * (e - p.lowest) / range + 150);
  }
}

double DistanceAtX(const Profile& p, double x, double w) {
  return std::max(0.0, (x - kLeftMargin) * p.routeKm / (0.9 * w));
}

void ComputeShares(Profile& p) {
  p.rise = p.fall = p.flat = 0;
  for (size_t i = 1; i + 1 < p.samples.size(); ++i) {
    const ProfileSample& a = p.samples[i];
    const ProfileSample& b = p.samples[i + 1];
    if (!Known(a) || !Known(b)) continue;  // no slope is known there
    const float d = MapView::GreatCircleKm(a.lon, a.lat, b.lon, b.lat);
    if (a.elevation < b.elevation) p.rise += d;
    else if (a.elevation > b.elevation) p.fall += d;
    else p.flat += d;
  }
}

void FinishProfile(Profile& p, double w, double h) {
  ProfileElevationRange(p);
  PlaceSamples(p, w, h);
  ComputeShares(p);
}

std::string SharesText(const Profile& p) {
  const double t = static_cast<double>(p.flat) + p.rise + p.fall;
  auto share = [&](float part) {
    return NumberFormat::General(NumberFormat::RoundHalfEven(t > 0 ? part / t * 100 : 0, 1));
  };
  // With no measured slope the whole route counts as level.
  const std::string level = t > 0 ? share(p.flat) : "100";
  return "Subida " + share(p.rise) + "%       Bajada " + share(p.fall) + "%       Plano " + level + "%";
}

int32_t NearestProfileSample(const Profile& p, float x, float y) {
  float best = 1000000;
  int32_t result = -1;
  for (size_t i = 1; i < p.samples.size(); ++i) {
    const float d = MapView::PlanarDistance(x, y, p.samples[i].chartX, p.samples[i].chartY);
    if (d < best) {
      best = d;
      result = static_cast<int32_t>(i);
    }
  }
  return result;
}

void DrawProfile(const Profile& p, platform::gdi::PictureBox& box) {
  using platform::gdi::POINTAPI;
  const double w = box.Width(), h = box.Height();
  box.Clear(RGB(255, 255, 255));
  box.DrawWidth = 1;
  FillPolygon(box, {{Px(kLeftMargin), Px(-100)}, {Px(w), Px(-100)}, {Px(w), Px(h)},
                    {Px(kLeftMargin), Px(h)}},
              RGB(204, 228, 255));
  const int32_t n = p.Count();
  if (n >= 1) {
    std::vector<POINTAPI> area;
    area.reserve(static_cast<size_t>(n) + 4);
    for (int32_t i = 1; i <= n; ++i) area.push_back({Px(p.samples[i].chartX), Px(p.samples[i].chartY)});
    const ProfileSample& first = p.samples[1];
    const ProfileSample& last = p.samples[static_cast<size_t>(n)];
    area.push_back({Px(last.chartX + 1000), Px(last.chartY)});
    area.push_back({Px(last.chartX + 1000), Px(last.chartY) + 10000});
    area.push_back({Px(first.chartX), Px(first.chartY + 10000)});
    area.push_back({Px(first.chartX), Px(first.chartY)});
    FillPolygon(box, area, RGB(250, 200, 130));
  }
  FillPolygon(box, {{Px(kLeftMargin), Px(kDistanceBandTop)}, {Px(w), Px(kDistanceBandTop)}, {Px(w), Px(h)},
                    {Px(kLeftMargin), Px(h)}},
              RGB(255, 255, 255));
  box.FillStyle = platform::gdi::FillTransparent;
  DrawProfileGrid(p, box);
  box.DrawWidth = 1;
  for (int32_t i = 1; i < n; ++i) {
    const ProfileSample& a = p.samples[static_cast<size_t>(i)];
    const ProfileSample& b = p.samples[static_cast<size_t>(i) + 1];
    box.Line(a.chartX, a.chartY, b.chartX, b.chartY, RGB(60, 60, 60));
  }
}

bool SaveProfilePicture(const Profile& p, const std::filesystem::path& file) {
  platform::gdi::PictureBox box(kChartWidth / platform::gdi::kTwipsPerPixel, kChartHeight / platform::gdi::kTwipsPerPixel);
  DrawProfile(p, box);
  return platform::gdi::SavePicture(box, file);
}

Profile RouteProfile(const RouteResult& r, const ElevationLookup& elevationAt, const Progress& progress) {
  Profile p = ComputeProfile(r.RoutePieces, r.TotalKm, elevationAt, progress);
  FinishProfile(p);
  return p;
}

}  // namespace ElevationProfile
