// The NOM-012 vehicle-class table ("31803A.stp", the user's working copy, and "31803B.stp", the
// factory copy) and the catalogue of official road sections ("31804.stp"): records, readers,
// writers and the start-up loaders. Plain C++: the data builder writes these files too.
#pragma once
#include <array>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <limits>
#include <string>
#include <vector>

namespace NomTable {

// One NOM-012 vehicle configuration. Columns of both arrays: ET, A, B, C, D, Fed.
struct VehicleClass {
  std::string Tipo;
  int16_t Ejes = 0;
  int16_t Llantas = 0;
  std::array<float, 6> MaxWeight{};  // tonnes; 0 = the configuration may not use that road type
  std::array<float, 6> MaxLength{};  // metres
};

constexpr int kClassRows = 29;
using VehicleClassTable = std::array<VehicleClass, kClassRows>;

// The row a vehicle's class value T(43) names, rounded halves to even, or -1 when it names no
// row: out of the table, or not a number. Stored values reach here unchecked, so the value is
// tested before it becomes an integer.
inline int ClassRowOf(double value) {
  const double row = std::nearbyint(value);
  return row >= 0 && row < kClassRows ? static_cast<int>(row) : -1;
}

struct NomCatalogEntry {
  std::string SectionId;
  std::string SectionName;
  std::string RoadType;
  std::string Classification;
};
using NomSectionCatalog = std::vector<NomCatalogEntry>;  // 0-based

inline constexpr const char* kClassTableHeader =
    "Num,Tipo,Ejes,Llantas,ET P,A P,B P,C P,D P,Fed P,ET L,A L,B L,C L,D L,Fed L";
inline constexpr const char* kWorkingTableFile = "31803A.stp";
inline constexpr const char* kFactoryTableFile = "31803B.stp";
inline constexpr const char* kCatalogFile = "31804.stp";
// A downloaded table is accepted only when it carries this header text.
inline constexpr const char* kClassTableMarker = "Ejes,Llantas";

// Skips the header and reads rows 0 to 28 into the table in place. Returns false when the file
// is missing or damaged; the rows read before the failure keep their new values (a row may be
// left half read), the others keep theirs.
bool ReadVehicleClassFile(const std::filesystem::path& path, VehicleClassTable& table);

// The largest limit a row holds and its file stores: the range of a single, every finite one of
// which is written as a text that reads back.
inline constexpr double kLargestLimit = std::numeric_limits<float>::max();

// The file text: header and 29 lines of 16 fields, CR LF, numbers with '.' and at most 7
// significant digits, Windows code page.
std::string FormatVehicleClassFile(const VehicleClassTable& table);
// Writes it through a temporary file; throws RecordIO::RecordError on failure.
void WriteVehicleClassFile(const std::filesystem::path& path, const VehicleClassTable& table);

// The shortest text of a single with at most 7 significant digits, '.' as separator.
std::string FormatSingle(float v);

// Reads the catalogue, cleaning every field; a missing file gives one empty row, a damaged
// line ends reading there.
NomSectionCatalog ReadNomSectionCatalog(const std::filesystem::path& path);

// One raw catalogue line as stored: identifier, name, road type, an unused item, classification.
struct CatalogLine {
  std::string SectionId, SectionName, RoadType, Unused, Classification;
};
// Writes the lines (UTF-8 in memory, Windows code page in the file, CR LF) through a temporary
// file; an item holding a comma is quoted. Throws RecordIO::RecordError on failure.
void WriteNomSectionCatalogFile(const std::filesystem::path& path, const std::vector<CatalogLine>& lines);

// The cleaning applied to a section's name (trim, spacing of brackets and dashes, proper case,
// place-name tidying).
std::string CleanSectionName(const std::string& raw);

// Start-up: creates "31803A.stp" from "31803B.stp" when missing (never replacing an existing
// one) and reads it. False when the table could not be read whole.
bool LoadNomTable(const std::filesystem::path& dataFolder, VehicleClassTable& table);
// What start-up tells when LoadNomTable fails (UTF-8): the rows not read stay empty, which the
// route checks would take for roads the vehicle may not use.
inline constexpr const char* kUnreadableTableMessage =
    "Imposible leer la Tabla de Pesos y Dimensiones M\u00e1ximos (31803A.stp).";
// Start-up: reads "31804.stp".
NomSectionCatalog LoadNomSectionCatalog(const std::filesystem::path& dataFolder);

}  // namespace NomTable
