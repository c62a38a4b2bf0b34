// Reading the route output back: the MIF half of the engine's route list rewritten as an item
// stream, then walked with the MID rows into the route line, one piece per Line or Pline object
// in driving order, with the load on board along it and a ferry flag. The MID half stays for the
// route-list rows and the itinerary.
#pragma once
#include <cstdint>
#include <filesystem>

#include "app/route/RouteRecords.h"

namespace RouteOutput {

// The item stream: the MIF text with every blank turned into a comma and a blank.
inline constexpr const char* kRouteStream = "31501.stp";

inline constexpr int32_t kMaxConvertedLines = 10'000'000;
inline constexpr int32_t kMaxSkippedItems = 10'000;
inline constexpr int32_t kMaxPasses = 10'000'000;
// A polyline never has more vertices than the stream has lines.
inline constexpr int32_t kMaxVertices = kMaxConvertedLines;

// Rewrites "31501.mif" of the data folder as the item stream and deletes it. False, and no
// stream written, when the MIF cannot be read.
bool ConvertRouteMif(const std::filesystem::path& dataFolder);

// Replaces the result's route pieces from the item stream and the MID rows, with the loads of the
// origin and of the stops (already in route order); deletes the stream. False when the stream or
// the MID cannot be read; a short MID ends the pieces where its rows end.
bool LoadRouteGeometry(const std::filesystem::path& dataFolder, RouteResult& result);

}  // namespace RouteOutput
