// Finding one's way in a workbook package: the relationship parts, the main workbook part, its
// worksheets in tab order, the shared strings and the styles.
#pragma once
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform::excel {

struct Relationship {
  std::string id;
  std::string type;
  std::string target;  // resolved to a part name; empty for external targets
};

// The relationships part of a part: "xl/workbook.xml" -> "xl/_rels/workbook.xml.rels".
std::string RelationshipsPartOf(std::string_view part);
// A target relative to the part that names it, as a part name; throws ExcelError when it leaves
// the package.
std::string ResolveTarget(std::string_view sourcePart, std::string_view target);
std::vector<Relationship> ParseRelationships(const std::string& bytes, std::string_view sourcePart);
// True when the type ends in "/" + kind ("worksheet", "styles", ...), in either schema edition.
bool RelationshipIs(const Relationship& r, std::string_view kind);

struct SheetEntry {
  std::string name;
  std::string part;
};

struct WorkbookParts {
  std::string workbook;  // "xl/workbook.xml" in a usual package
  bool date1904 = false;
  std::vector<SheetEntry> worksheets;  // tab order; chart sheets left out
  std::string sharedStrings;           // empty when the workbook has none
  std::string styles;                  // empty when the workbook has none
};

using PartSource = std::function<std::optional<std::string>(std::string_view partName)>;
// Throws ExcelError when the package holds no workbook or the workbook no worksheet.
WorkbookParts FindWorkbookParts(const PartSource& read);

}  // namespace platform::excel
