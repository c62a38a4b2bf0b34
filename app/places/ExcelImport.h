// The import of points from the first worksheet of an Excel workbook into saved places, by postal
// code (name, code, comments) or by coordinates (name, longitude, latitude, comments). Rows are
// read from 1 until the first whose columns 1 to 3 are all empty, up to a row limit; each usable
// row becomes a place in the chosen colour and is previewed on the map. An import that cannot
// read its workbook says so instead of announcing a success.
#pragma once
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "app/places/DocumentHost.h"
#include "platform/excel/CellValue.h"
#include "platform/excel/Sheet.h"

namespace ExcelImport {

enum class Source { ZipCodes, Coordinates };

inline constexpr int32_t kZipCodeRows = 25'000;
inline constexpr int32_t kCoordinateRows = 100'000;
// The swatches' colour until the user picks one: window-system colour 3, the inactive title bar,
// as the signed value a colour holds.
inline constexpr const char* kSystemSwatchColour = "-2147483645";
inline constexpr const char* kImportFailedText = "Imposible leer el archivo Excel.";
// The columns each page reads, as the window shows them.
inline constexpr const char* kZipCodeColumns = "|  Nombre  |  C\u00f3digo Postal  |  Comentarios  |";
inline constexpr const char* kCoordinateColumns =
    "|  Nombre  |  Longitud (XX.XXXX)  |  Latitud (YY.YYYY)  |  Comentarios  |";
// Told when an import that could read its workbook found no point: which columns it reads.
std::string NothingFoundMessage(Source source);

// What the import window shows while the rows are read. Each counter caption changes only when a
// row changes it; rowDone comes after every row.
class ImportView {
 public:
  virtual ~ImportView() = default;
  virtual void ShowProcessed(int32_t /*row*/) {}
  virtual void ShowFound(int32_t /*found*/) {}
  // notFoundLine: the line the postal-code page lists for the row, or null.
  virtual void ShowNotFound(int32_t /*notFound*/, const std::string* /*notFoundLine*/) {}
  virtual void RowDone() {}
  // The result line under the counters.
  virtual void ShowDone(const std::string& /*text*/) {}
};

struct ImportResult {
  int32_t processed = 0;
  int32_t found = 0;
  int32_t notFound = 0;
  bool limitReached = false;  // the row limit was read without meeting an empty row
  bool documentFull = false;  // stopped at the most places a document holds
  bool failed = false;        // the workbook could not be read
};

// A cell's value as text, as Excel hands it over: numbers in the general format with "." as the
// decimal point, dates as dd/mm/yyyy, errors as their code.
std::string CellText(const platform::excel::CellValue& v);
// A number, or a text that reads whole as one.
bool IsNumeric(const platform::excel::CellValue& v);

// A place a row gives.
struct NewPlace {
  float lon = 0, lat = 0;
  std::string name, description;
};

// Row i read by coordinates (name, longitude, latitude, comments), west and north whatever the
// signs: the place it adds, or none when either coordinate reads as 0.
std::optional<NewPlace> CoordinateRow(const platform::excel::Sheet& sheet, int32_t row);

// Reads the workbook at file and adds its usable rows as places of colour (a Color text): locks
// the main window over a whole-country view, reports each row to view, tells the limit, then
// refills the places grid, repaints, unlocks and, with places found and tab switching on, shows
// the places tab. When no point was found it tells the user which columns it reads.
ImportResult ImportPoints(MyLocations::DocumentContext& c, Source source, const std::filesystem::path& file,
                          const std::string& colour, ImportView& view);

}  // namespace ExcelImport
