// The postal codes of a built folder that GeoNames places exactly (every row of the code at
// accuracy 4 or more: the place itself) and that lie farther than a distance from every one of
// their source points: a code carried onto some other place.
#pragma once
#include <algorithm>
#include <filesystem>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include "app/places/ZipCodeFile.h"
#include "tools/databuild/PointInputs.h"

namespace databuild::test {

struct ExactCodesOff {
  size_t exact = 0;              // codes whose every row is exact and that the folder holds
  std::vector<std::string> far;  // "95357 Tres Valles, Veracruz: 263 km", by code
};

inline ExactCodesOff ExactCodesFarFromTheirSource(const std::filesystem::path& postalZip,
                                                  const std::filesystem::path& zipCodeFile, double km) {
  struct Source {
    bool exact = true;
    std::vector<LonLat> points;
  };
  std::map<int, Source> sources;
  for (const PostalRow& r : ReadGeoNamesPostalRows(postalZip)) {
    Source& s = sources[std::stoi(r.code)];
    s.exact = s.exact && r.hasPos && r.accuracy >= 4;
    if (r.hasPos) s.points.push_back(r.pos);
  }
  ExactCodesOff out;
  for (const auto& z : RenderingZipCodes::ReadZipCodeFile(zipCodeFile).records) {
    const auto it = sources.find(std::stoi(z.Code));
    if (it == sources.end() || !it->second.exact) continue;
    ++out.exact;
    double nearest = std::numeric_limits<double>::max();
    for (const LonLat& p : it->second.points) nearest = std::min(nearest, HaversineKm({z.Lon, z.Lat}, p));
    if (nearest > km)
      out.far.push_back(z.Code + " " + z.Place + ", " + z.State + ": " + std::to_string(static_cast<int>(nearest)) + " km");
  }
  return out;
}

}  // namespace databuild::test
