// Names and fixed values of the network files, shared by the loader and the writer.
#pragma once
#include <cstdint>

namespace kvnet {

inline constexpr const char* kNodeFile = "node.bin";
inline constexpr const char* kLinkFile = "link.bin";
inline constexpr const char* kDistFile = "dist.bin";
inline constexpr const char* kCoordFile = "coord.bin";
inline constexpr const char* kCoord2File = "coord2.bin";
inline constexpr const char* kCoord3File = "coord3.bin";
inline constexpr const char* kSpatialIndexFile = "spatialindex.bin";
inline constexpr const char* kAttributeFile = "attribute.bin";
inline constexpr const char* kExternIndexFile = "index.bin";
inline constexpr uint32_t kNodeFileVersion = 20202020;
inline constexpr int kNodeTextBytes = 239;
inline constexpr int kNodeHeaderBytes = 244;  // version, length byte, text
// No road link is longer than the Earth's circumference. Below this bound any path, even of 2^31
// links, costs far less than the 1e38 that marks an unreached label, so cost sums stay finite
// and ordered.
inline constexpr float kMaxLinkKm = 40075.0f;
// No coordinate system in use comes near a billion units (degrees stay within a few hundred,
// metres within 4e7); beyond it differences and squares of coordinates could overflow.
inline constexpr double kMaxCoordinate = 1e9;

}  // namespace kvnet
