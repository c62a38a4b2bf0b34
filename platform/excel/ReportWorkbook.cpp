/*
 * Edits an .xlsx workbook in memory and saves it as a new file. Open reads every part of a
 * template and CreateBlank builds a minimal package; both hand the parts to State, which locates
 * the workbook, worksheet and styles parts. Cell setters work on the selected worksheet through a
 * SheetEditor that is created on first use and cached per part. Styling goes through one shared
 * StyleEditor, which derives new style indexes from a cell's current one. The part bytes stay
 * stale until SaveAs serializes the editors back into them, drops the calculation chain if a
 * formula was overwritten, and writes the package through a temporary file.
 */
#include "platform/excel/ReportWorkbook.h"

#include <map>

#include "platform/excel/DateSerial.h"
#include "platform/excel/ExcelError.h"
#include "platform/excel/Package.h"
#include "platform/excel/SheetEditor.h"
#include "platform/excel/StyleEditor.h"
#include "platform/excel/WorkbookParts.h"
#include "platform/excel/Xml.h"

namespace platform::excel {
namespace {

constexpr char kMainNs[] = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
constexpr char kRelNs[] = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
constexpr char kPackageRelNs[] = "http://schemas.openxmlformats.org/package/2006/relationships";
constexpr char kStylesType[] = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles";
constexpr char kStylesContent[] = "application/vnd.openxmlformats-officedocument.spreadsheetml.styles+xml";
constexpr char kSheetType[] = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet";
constexpr char kSheetContent[] = "application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml";

bool SameSheetName(std::string_view a, std::string_view b) { return SamePartName(a, b); }

// Enforces the worksheet naming rules: 1 to 31 bytes of UTF-8; none of the characters [ ] : * ? /
// or backslash; no apostrophe at either end; and no name equal to an earlier one ignoring ASCII
// case.
void CheckSheetName(const std::string& name, const std::vector<std::string>& before) {
  if (name.empty() || name.size() > 31 || name.find_first_of("[]:*?/\\") != std::string::npos || name.front() == '\'' ||
      name.back() == '\'')
    throw ExcelError("\"" + name + "\" cannot name a worksheet");
  for (const std::string& other : before)
    if (SameSheetName(other, name)) throw ExcelError("two worksheets are named \"" + name + "\"");
}

// Returns a pointer into the vector, which any later push_back on that vector invalidates.
PackagePart* FindPart(std::vector<PackagePart>& parts, std::string_view name) {
  for (PackagePart& p : parts)
    if (SamePartName(p.name, name)) return &p;
  return nullptr;
}

void RemovePart(std::vector<PackagePart>& parts, std::string_view name) {
  std::erase_if(parts, [&](const PackagePart& p) { return SamePartName(p.name, name); });
}

}  // namespace

struct ReportWorkbook::State {
  std::vector<PackagePart> parts;
  WorkbookParts info;
  // A zero-based index into info.worksheets, starting on the first worksheet. The public selectors
  // take 1-based numbers and convert them.
  int current = 0;
  // Keyed by part name, so switching between worksheets returns to the same editor with its
  // unsaved changes.
  std::map<std::string, std::unique_ptr<SheetEditor>> sheets;
  std::unique_ptr<StyleEditor> styleEditor;

  explicit State(std::vector<PackagePart> p) : parts(std::move(p)) {
    // FindWorkbookParts sees the package only through this lookup, which returns a copy of a
    // part's bytes, or nothing when the part is absent.
    info = FindWorkbookParts([this](std::string_view name) -> std::optional<std::string> {
      if (const PackagePart* part = FindPart(parts, name)) return part->bytes;
      return std::nullopt;
    });
  }

  PackagePart& part(const std::string& name) {
    PackagePart* p = FindPart(parts, name);
    if (!p) throw ExcelError("workbook part " + name + " is missing");
    return *p;
  }

  SheetEditor& sheet() {
    const std::string& name = info.worksheets[static_cast<size_t>(current)].part;
    auto& editor = sheets[name];
    // The editor is built from the part's bytes as they are at this moment. Later edits live in
    // the editor until SaveAs writes them back.
    if (!editor) editor = std::make_unique<SheetEditor>(name, part(name).bytes);
    return *editor;
  }

  StyleEditor& styles() {
    if (!styleEditor) {
      // A styles part that the relationships name but the package lacks is treated as if there
      // were no styles part at all.
      if (info.styles.empty() || !FindPart(parts, info.styles)) addStylesPart();
      styleEditor = std::make_unique<StyleEditor>(info.styles, part(info.styles).bytes);
    }
    return *styleEditor;
  }

  // A workbook without a styles part gets the plain one, so its cells can be formatted.
  void addStylesPart() {
    // Keeps the workbook part's folder with its trailing slash. For example, "xl/workbook.xml"
    // gives "xl/", and a name with no slash gives "" because npos + 1 wraps to 0.
    const std::string dir = info.workbook.substr(0, info.workbook.rfind('/') + 1);
    info.styles = dir + "styles.xml";
    // Tries styles.xml, then styles2.xml, styles3.xml and so on, until it finds a name no part
    // uses.
    for (int n = 2; FindPart(parts, info.styles); ++n) info.styles = dir + "styles" + std::to_string(n) + ".xml";
    parts.push_back({info.styles, StyleEditor::MinimalStylesXml()});

    const std::string relsName = RelationshipsPartOf(info.workbook);
    pugi::xml_document rels;
    // A workbook with no relationships part gets a new one in the package relationships namespace.
    if (PackagePart* p = FindPart(parts, relsName))
      ParseXml(rels, p->bytes, relsName);
    else
      rels.append_child("Relationships").append_attribute("xmlns") = kPackageRelNs;
    std::string id = "rIdStyles";
    // Ids must be unique within the relationships part, so a numeric suffix is added until no
    // entry has the id.
    for (int n = 2; rels.document_element().find_child_by_attribute("Id", id.c_str()); ++n)
      id = "rIdStyles" + std::to_string(n);
    pugi::xml_node r =
        rels.document_element().append_child((PrefixOf(rels.document_element()) + "Relationship").c_str());
    r.append_attribute("Id") = id.c_str();
    r.append_attribute("Type") = kStylesType;
    // The target is relative to the workbook's folder, so the folder prefix is cut off:
    // "xl/styles.xml" becomes "styles.xml".
    r.append_attribute("Target") = info.styles.substr(dir.size()).c_str();
    putPart(relsName, WriteXml(rels));
    // Registers the new part's type with an Override entry. part() throws ExcelError when
    // [Content_Types].xml is missing.
    addContentType(info.styles, kStylesContent);
  }

  void putPart(const std::string& name, std::string bytes) {
    if (PackagePart* p = FindPart(parts, name))
      p->bytes = std::move(bytes);
    else
      parts.push_back({name, std::move(bytes)});
  }

  void addContentType(const std::string& partName, const char* type) {
    PackagePart& types = part("[Content_Types].xml");
    pugi::xml_document doc;
    ParseXml(doc, types.bytes, types.name);
    pugi::xml_node o = doc.document_element().append_child((PrefixOf(doc.document_element()) + "Override").c_str());
    // Override part names are absolute, hence the leading '/' that package part names lack here.
    o.append_attribute("PartName") = ("/" + partName).c_str();
    o.append_attribute("ContentType") = type;
    types.bytes = WriteXml(doc);
  }

  // After a formula was overwritten the calculation chain names a cell that has none, which
  // Excel reports as damage; without the chain it simply builds a new one.
  void dropCalculationChain() {
    const std::string relsName = RelationshipsPartOf(info.workbook);
    PackagePart* relsPart = FindPart(parts, relsName);
    if (!relsPart) return;
    pugi::xml_document rels;
    ParseXml(rels, relsPart->bytes, relsName);
    std::string chain;
    for (pugi::xml_node r = rels.document_element().first_child(); r;) {
      // The next sibling is taken before the current node may be removed, so the walk continues
      // past a removal.
      const pugi::xml_node next = r.next_sibling();
      const Relationship rel{r.attribute("Id").value(), r.attribute("Type").value(), {}};
      if (RelationshipIs(rel, "calcChain")) {
        // ResolveTarget turns the relative target into a package part name, which is used below to
        // remove the part and its override.
        chain = ResolveTarget(info.workbook, r.attribute("Target").value());
        rels.document_element().remove_child(r);
      }
      r = next;
    }
    // If there is no calculation chain relationship, the relationships part is left untouched.
    if (chain.empty()) return;
    relsPart->bytes = WriteXml(rels);
    RemovePart(parts, chain);
    if (PackagePart* types = FindPart(parts, "[Content_Types].xml")) {
      pugi::xml_document doc;
      ParseXml(doc, types->bytes, types->name);
      for (pugi::xml_node o = doc.document_element().first_child(); o;) {
        const pugi::xml_node next = o.next_sibling();
        // Content types name parts with a leading '/', so one is added to the chain's name for the
        // comparison.
        if (SamePartName(o.attribute("PartName").value(), "/" + chain)) doc.document_element().remove_child(o);
        o = next;
      }
      types->bytes = WriteXml(doc);
    }
  }
};

ReportWorkbook::ReportWorkbook(std::unique_ptr<State> state) : s_(std::move(state)) {}
ReportWorkbook::ReportWorkbook(ReportWorkbook&&) noexcept = default;
ReportWorkbook& ReportWorkbook::operator=(ReportWorkbook&&) noexcept = default;
ReportWorkbook::~ReportWorkbook() = default;

ReportWorkbook ReportWorkbook::Open(const std::filesystem::path& templateFile) {
  PackageReader reader(templateFile);
  // All parts are unpacked up front under the reader's limits. The reader and its zip handle are
  // released when Open returns.
  return ReportWorkbook(std::make_unique<State>(reader.ReadAll()));
}

ReportWorkbook ReportWorkbook::CreateBlank(const std::vector<std::string>& sheetNames) {
  if (sheetNames.empty()) throw ExcelError("a workbook needs a worksheet");
  std::vector<std::string> seen;
  for (const std::string& name : sheetNames) {
    CheckSheetName(name, seen);
    seen.push_back(name);
  }
  pugi::xml_document types, rootRels, workbook, workbookRels;
  pugi::xml_node t = types.append_child("Types");
  t.append_attribute("xmlns") = "http://schemas.openxmlformats.org/package/2006/content-types";
  // Default entries give a type to every part with a given extension; Override entries give a type
  // to one named part.
  auto addDefault = [&](const char* ext, const char* type) {
    pugi::xml_node d = t.append_child("Default");
    d.append_attribute("Extension") = ext;
    d.append_attribute("ContentType") = type;
  };
  auto addOverride = [&](const std::string& part, const char* type) {
    pugi::xml_node o = t.append_child("Override");
    o.append_attribute("PartName") = ("/" + part).c_str();
    o.append_attribute("ContentType") = type;
  };
  addDefault("rels", "application/vnd.openxmlformats-package.relationships+xml");
  addDefault("xml", "application/xml");
  addOverride("xl/workbook.xml", "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml");
  addOverride("xl/styles.xml", kStylesContent);

  auto addRel = [](pugi::xml_node list, const std::string& id, const char* type, const std::string& target) {
    pugi::xml_node r = list.append_child("Relationship");
    r.append_attribute("Id") = id.c_str();
    r.append_attribute("Type") = type;
    r.append_attribute("Target") = target.c_str();
  };
  pugi::xml_node rr = rootRels.append_child("Relationships");
  rr.append_attribute("xmlns") = kPackageRelNs;
  addRel(rr, "rId1", "http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument",
         "xl/workbook.xml");

  pugi::xml_node wb = workbook.append_child("workbook");
  wb.append_attribute("xmlns") = kMainNs;
  wb.append_attribute("xmlns:r") = kRelNs;
  wb.append_child("bookViews").append_child("workbookView");
  pugi::xml_node sheets = wb.append_child("sheets");
  pugi::xml_node wr = workbookRels.append_child("Relationships");
  wr.append_attribute("xmlns") = kPackageRelNs;

  std::vector<PackagePart> sheetParts;
  for (size_t i = 0; i < sheetNames.size(); ++i) {
    // With two sheets this gives rId1 and rId2 for xl/worksheets/sheet1.xml and sheet2.xml, and
    // the styles relationship below then takes rId3.
    const std::string n = std::to_string(i + 1), id = "rId" + n, part = "xl/worksheets/sheet" + n + ".xml";
    pugi::xml_node s = sheets.append_child("sheet");
    s.append_attribute("name") = sheetNames[i].c_str();
    s.append_attribute("sheetId") = static_cast<unsigned>(i + 1);
    s.append_attribute("r:id") = id.c_str();
    addRel(wr, id, kSheetType, "worksheets/sheet" + n + ".xml");
    addOverride(part, kSheetContent);
    // Each new worksheet starts with an empty sheetData and a dimension of A1.
    sheetParts.push_back({part, std::string(R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)") +
                                    "<worksheet xmlns=\"" + kMainNs + "\" xmlns:r=\"" + kRelNs +
                                    "\"><dimension ref=\"A1\"/><sheetData/></worksheet>"});
  }
  addRel(wr, "rId" + std::to_string(sheetNames.size() + 1), kStylesType, "styles.xml");

  std::vector<PackagePart> parts{{"[Content_Types].xml", WriteXml(types)},
                                 {"_rels/.rels", WriteXml(rootRels)},
                                 {"xl/workbook.xml", WriteXml(workbook)},
                                 {"xl/_rels/workbook.xml.rels", WriteXml(workbookRels)},
                                 {"xl/styles.xml", StyleEditor::MinimalStylesXml()}};
  for (PackagePart& p : sheetParts) parts.push_back(std::move(p));
  // The built parts go through the same State constructor as a template, so the worksheet list is
  // read back from the XML just written.
  return ReportWorkbook(std::make_unique<State>(std::move(parts)));
}

int ReportWorkbook::WorksheetCount() const { return static_cast<int>(s_->info.worksheets.size()); }

std::string ReportWorkbook::WorksheetName(int index) const {
  // Worksheet numbers are 1-based here, matching how SelectWorksheet takes them.
  if (index < 1 || index > WorksheetCount()) throw ExcelError("there is no worksheet " + std::to_string(index));
  return s_->info.worksheets[static_cast<size_t>(index - 1)].name;
}

void ReportWorkbook::SelectWorksheet(int index) {
  if (index < 1 || index > WorksheetCount()) throw ExcelError("there is no worksheet " + std::to_string(index));
  s_->current = index - 1;
}

void ReportWorkbook::SelectWorksheet(std::string_view name) {
  for (size_t i = 0; i < s_->info.worksheets.size(); ++i)
    if (SameSheetName(s_->info.worksheets[i].name, name)) {
      s_->current = static_cast<int>(i);
      return;
    }
  throw ExcelError("there is no worksheet named \"" + std::string(name) + "\"");
}

void ReportWorkbook::SetText(int row, int column, std::string_view utf8) {
  SheetEditor& sheet = s_->sheet();
  sheet.SetText(sheet.Cell(row, column), EncodeCellText(utf8));
}

void ReportWorkbook::SetNumber(int row, int column, double value) {
  SheetEditor& sheet = s_->sheet();
  sheet.SetNumber(sheet.Cell(row, column), value);
}

void ReportWorkbook::SetDate(int row, int column, std::chrono::year_month_day date) {
  // The serial is computed first, so a date outside 1900..9999 throws before any cell or style is
  // touched.
  const double serial = DateToSerial(date);
  SheetEditor& sheet = s_->sheet();
  const pugi::xml_node cell = sheet.Cell(row, column);
  // The new style index is derived from the cell's current one by the shared StyleEditor. The
  // first such call creates the styles part if the workbook has none.
  const int style = s_->styles().WithDateFormat(sheet.StyleOf(cell));
  sheet.SetNumber(cell, serial);
  sheet.SetStyle(cell, style);
}

void ReportWorkbook::SetFill(int row, int column, Rgb colour) {
  SheetEditor& sheet = s_->sheet();
  const pugi::xml_node cell = sheet.Cell(row, column);
  sheet.SetStyle(cell, s_->styles().WithFill(sheet.StyleOf(cell), colour));
}

void ReportWorkbook::SetFormat(int row, int column, const CellFormat& format) {
  SheetEditor& sheet = s_->sheet();
  const pugi::xml_node cell = sheet.Cell(row, column);
  sheet.SetStyle(cell, s_->styles().WithFormat(sheet.StyleOf(cell), format));
}

void ReportWorkbook::SetColumns(int first, int last, double width, const CellFormat& format) {
  // Column formats are derived from style 0 rather than from the style of any cell.
  s_->sheet().SetColumns(first, last, width, s_->styles().WithFormat(0, format));
}

void ReportWorkbook::SaveAs(const std::filesystem::path& target) {
  bool removedFormula = false;
  for (auto& [name, editor] : s_->sheets) {
    // Every sheet that was opened through sheet() is written back, whether or not it changed.
    s_->part(name).bytes = editor->Serialize();
    // Serialize has already run for this editor above, so the short-circuit never skips one.
    removedFormula = removedFormula || editor->removedFormula();
  }
  // The styles part is rewritten only when a StyleEditor exists, which happens only if some setter
  // asked for styles.
  if (s_->styleEditor) s_->part(s_->info.styles).bytes = s_->styleEditor->Serialize();
  if (removedFormula) s_->dropCalculationChain();
  // The whole package, including the rewritten parts, goes to a temporary file that replaces
  // target only once WritePackage has finished.
  WriteFileReplacing(target, [&](const std::filesystem::path& temp) { WritePackage(temp, s_->parts); });
}

}  // namespace platform::excel
