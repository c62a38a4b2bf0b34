// The route list as the program reads it back: the rows of the MID half of the engine's route
// output, the road attribute text in their Name column, and the route segments built from them.
// Numbers are read with '.' as the decimal point whatever the locale.
#pragma once
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/core/ItemReader.h"
#include "app/route/RouteRecords.h"

namespace RouteListRows {

// The route output pair in the data folder; the engine appends the lower-case extensions to the
// name it is given, and every reader uses the same spelling.
inline constexpr const char* kRouteOutputName = "31501";
inline constexpr const char* kRouteMif = "31501.mif";
inline constexpr const char* kRouteMid = "31501.mid";

// Turn codes of the first and the last record of a route.
inline constexpr int32_t kTurnFirst = -1;
inline constexpr int32_t kTurnLast = -3;

// The largest number of rows read into segments.
inline constexpr int32_t kMaxSegmentRows = 1'000'001;

struct RouteListRow {
  std::string Id;  // 0 on road records, the location's number on via records
  std::string Name;
  double Time = 0;
  double TotalTime = 0;
  std::string TimeStamp;
  double Dist = 0;
  double TotalDist = 0;
  std::string Speed;
  int32_t Turn = 0;
  int64_t IdNumber = 0;  // Id as a number
};

// The whole content of a file, or nothing when it cannot be read.
std::optional<std::string> ReadFileText(const std::filesystem::path& path);

// The next row of the MID text; nothing at its end or when an item cannot be read or converted.
std::optional<RouteListRow> ReadRow(ItemReader::Reader& in);

// What joins the fields of a road record's Name; no field holds it.
inline constexpr std::string_view kFieldSeparator = "||";

// The eight fields of a road record's Name, joined by kFieldSeparator.
struct RoadAttributes {
  std::string RoadName;
  int16_t Category = 0;
  std::string NomClass;
  int32_t TollBoothNumber = -1;
  int16_t KindCode = 0;
  int32_t Number = 0;
  std::string RouteNumber;
  std::string SectionId = "0";
};

// A text of fewer than eight fields gives every default; nothing when a numeric field (1, 3, 4
// or 5) is not a number of its width.
std::optional<RoadAttributes> SplitRoadAttributeText(std::string_view name);

// Rebuilds segments from the MID file of the data folder, one entry per row from index 0, with
// the trip's points, the route pieces and the running load of the result. Reading stops at the
// first row that cannot be read; a missing file leaves one empty entry.
void ReadRouteSegments(const std::filesystem::path& dataFolder, const RouteResult& result,
                       std::vector<RouteSegment>& segments);

}  // namespace RouteListRows
