#pragma once
// Shared records of the GIS writers: output formats, declared fields, point sections,
// MapInfo style records and the in-memory result table.
#include <cstdint>
#include <string>
#include <variant>
#include <vector>

namespace kvnet {

enum TGISFormat : uint8_t {
  gf_MIF = 0,
  gf_SHP = 1,
  gf_MITAB = 2,
  gf_GML2 = 3,
  gf_None = 4,
  gf_Array = 5,
  gf_KML2 = 6,
};

// Geometry mode of a whole output, fixed by Begin.
enum : uint8_t { gm_PLine = 0, gm_Region = 1, gm_Point = 2, gm_None = 3 };

// Field type codes; the same numbers are MITAB's field types.
enum : uint8_t {
  ft_Char = 1,
  ft_Integer = 2,
  ft_Smallint = 3,
  ft_Decimal = 4,
  ft_Float = 5,
  ft_Date = 6,
  ft_Logical = 7,
};

struct TFieldInfo {
  uint8_t Type = 0;
  uint8_t Width = 0;
  uint8_t Decimals = 0;
  std::string Name;  // UTF-8
};

struct TFloatPoint {
  double X = 0;
  double Y = 0;
};
using TFloatPointArray = std::vector<TFloatPoint>;

// One polyline part or polygon ring: only Points[0..LastIndex] belong to it.
struct TSegments {
  TFloatPointArray Points;
  int32_t LastIndex = -1;
};
using TSegmentsArray = std::vector<TSegments>;

// MapInfo styles; colours are red * 65536 + green * 256 + blue.
struct TGISPen {
  uint16_t Width = 1;
  uint8_t Pattern = 2;
  int32_t Colour = 0;
  bool operator==(const TGISPen&) const = default;
};
struct TGISBrush {
  uint8_t Pattern = 2;
  int32_t ForeColour = 16777215;
  int32_t BackColour = 0;
  bool operator==(const TGISBrush&) const = default;
};
struct TGISSymbol {
  uint8_t Shape = 33;
  int32_t Colour = 0;
  uint8_t Size = 12;
  bool operator==(const TGISSymbol&) const = default;
};

// A date held as days since 1899-12-30, as the automation DATE type.
struct TGISDate {
  double Days = 0;
  bool operator==(const TGISDate&) const = default;
};

// One attribute value of the in-memory table; monostate for a field of no known type.
using TGISValue = std::variant<std::monostate, std::string, int32_t, double, bool, TGISDate>;

struct TRec {
  std::vector<TGISValue> Values;
  std::vector<TFloatPointArray> Geometry;
};

// Result table filled by the array writer; its owner keeps it between outputs.
class TGISArray {
 public:
  uint8_t Mode = 0;
  double MinX = 1e38, MaxX = -1e38, MinY = 1e38, MaxY = -1e38;
  std::vector<TFieldInfo> Fields;  // 0-based
  std::vector<TRec> Rows;          // longer than RowCount
  int32_t RowCount = 0;

  void Clear();
};

}  // namespace kvnet
