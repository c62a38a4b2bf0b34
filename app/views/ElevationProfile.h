// The route's elevation profile: the route line sampled at an interval that grows with its length,
// each sample's elevation from the contour data, the samples placed on the chart, the shares of
// the route that climb, descend or stay level, and the chart drawn on a picture box. The window
// shows it; the PDF report takes its picture, saved as "31505.bmp".
#pragma once
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "app/route/RouteRecords.h"

namespace platform::gdi {
class PictureBox;
}

namespace ElevationProfile {

struct ProfileSample {
  float lon = 0, lat = 0;
  float chartX = 0, chartY = 0;  // twips, down is larger
  int16_t elevation = 0;         // metres, kUnknownElevation where the contours give none
  float distance = 0;            // km along the route from its start
};

inline constexpr int16_t kUnknownElevation = -1;
// The chart picture box, in twips.
inline constexpr int32_t kChartWidth = 11805;
inline constexpr int32_t kChartHeight = 3525;
inline constexpr const char* kPictureFile = "31505.bmp";

struct Profile {
  std::vector<ProfileSample> samples{1};  // samples 1..n; element 0 unused
  float routeKm = 0;                      // the route's total distance
  int16_t lowest = 0, highest = 1;        // range of the known elevations, highest > lowest
  float rise = 0, fall = 0, flat = 0;     // km between samples that climb, descend, stay level
  int32_t Count() const { return static_cast<int32_t>(samples.size()) - 1; }
};

using ElevationLookup = std::function<int16_t(float lon, float lat)>;
// The progress of the walk: maximum once at the start (at least 1), then the value.
struct Progress {
  std::function<void(int32_t maximum)> start;
  std::function<void(int32_t value)> step;
};

// Whole km between samples: a thirtieth of the route, 1 to 20 km, widened so that a long route
// gives about 250 samples. A length that is no number or not positive gives 1; however long the
// route, the interval stays within an int32_t.
int32_t SamplingInterval(double routeKm);

// Samples at the route's first vertex, at each vertex lying more than the interval beyond the
// previous sample, and at its last vertex, every piece walked.
Profile ComputeProfile(const std::vector<RoutePiece>& pieces, double routeKm, const ElevationLookup& elevationAt,
                       const Progress& progress = {});

// The range of the known elevations (highest at least lowest + 1); the chart positions of the
// samples for a chart of width w and height h twips; the rise, fall and level shares.
void ProfileElevationRange(Profile& p);
void PlaceSamples(Profile& p, double w = kChartWidth, double h = kChartHeight);
void ComputeShares(Profile& p);

// The km of the route at x twips on a chart w twips wide, as the distance grid lines are labelled:
// 0 at the left margin's line, the route's km where the profile ends (90 % of the width further
// right), never below 0.
double DistanceAtX(const Profile& p, double x, double w = kChartWidth);

// Everything after the walk: range, chart positions and shares.
void FinishProfile(Profile& p, double w = kChartWidth, double h = kChartHeight);

// "Subida r%       Bajada f%       Plano p%", each share rounded to one decimal.
std::string SharesText(const Profile& p);

// The sample whose chart position is nearest to (x, y) twips (the lower one on a tie), or -1.
int32_t NearestProfileSample(const Profile& p, float x, float y);

// Clears the box and draws background, profile area, distance band, grid and profile line. The
// box is kChartWidth x kChartHeight twips.
void DrawProfile(const Profile& p, platform::gdi::PictureBox& box);

// The chart of the profile written as a Windows bitmap; false when it could not be written.
bool SaveProfilePicture(const Profile& p, const std::filesystem::path& file);

// The profile of a route, computed and placed.
Profile RouteProfile(const RouteResult& r, const ElevationLookup& elevationAt, const Progress& progress = {});

}  // namespace ElevationProfile
