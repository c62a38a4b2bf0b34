// Elevation contour lines traced from a regular grid (ETOPO5 subset) by marching squares.
#pragma once
#include <cstdint>
#include <filesystem>
#include <vector>

#include "tools/databuild/Geo.h"

namespace databuild {

struct ElevationGrid {
  int cols = 0, rows = 0;
  double lon0 = 0, lat0 = 0, step = 0;  // value (c, r) at lon0 + c × step, lat0 + r × step
  std::vector<int16_t> z;               // row-major, southernmost row first
  int16_t at(int c, int r) const { return z[static_cast<size_t>(r) * cols + c]; }
};

// The raw int16 grid and its .hdr text (columns, rows and the lon/lat span).
ElevationGrid ReadElevationGrid(const std::filesystem::path& i16);

struct ContourLine {
  int elevation = 0;
  std::vector<LonLat> pts;
};

// Lines at the given levels, in level order and, within a level, in a deterministic order.
std::vector<ContourLine> TraceContours(const ElevationGrid& g, const std::vector<int>& levels);

}  // namespace databuild
