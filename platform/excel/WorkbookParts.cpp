/*
 * Finds the parts of a workbook package by following its relationship files. FindWorkbookParts
 * reads the root relationships to find the workbook part, using xl/workbook.xml when none is
 * named, and reads its date1904 flag. It takes the shared strings and styles parts from the
 * workbook's relationships. It then maps each sheet entry, through its relationship id, to a
 * worksheet part. ResolveTarget turns relationship targets into package paths relative to the
 * folder of the part that declares them.
 */
#include "platform/excel/WorkbookParts.h"

#include <map>

#include "platform/excel/ExcelError.h"
#include "platform/excel/Limits.h"
#include "platform/excel/Xml.h"

namespace platform::excel {
namespace {

bool EndsWith(std::string_view s, std::string_view suffix) {
  return s.size() >= suffix.size() && s.substr(s.size() - suffix.size()) == suffix;
}

bool IsTrue(const pugi::xml_attribute& a) {
  const std::string_view v = a.value();
  return v == "1" || v == "true";
}

}  // namespace

// "xl/workbook.xml" gives "xl/_rels/workbook.xml.rels", and the package root "" gives
// "_rels/.rels".
std::string RelationshipsPartOf(std::string_view part) {
  const size_t slash = part.rfind('/');
  const std::string_view dir = slash == std::string_view::npos ? std::string_view() : part.substr(0, slash + 1);
  const std::string_view file = slash == std::string_view::npos ? part : part.substr(slash + 1);
  return std::string(dir) + "_rels/" + std::string(file) + ".rels";
}

std::string ResolveTarget(std::string_view sourcePart, std::string_view target) {
  std::vector<std::string> segments;
  // A leading slash makes the target start at the package root; otherwise the segments of the
  // source part's folder are the start.
  if (!target.empty() && target.front() == '/') {
    target.remove_prefix(1);
  } else {
    // Start from the folder of the source part.
    std::string_view dir = sourcePart;
    const size_t slash = dir.rfind('/');
    dir = slash == std::string_view::npos ? std::string_view() : dir.substr(0, slash);
    while (!dir.empty()) {
      const size_t s = dir.find('/');
      segments.emplace_back(dir.substr(0, s));
      dir = s == std::string_view::npos ? std::string_view() : dir.substr(s + 1);
    }
  }
  // Source "xl/workbook.xml" with target "worksheets/sheet1.xml" gives "xl/worksheets/sheet1.xml".
  // Target "../docProps/app.xml" pops xl and gives "docProps/app.xml". A ".." above the root
  // throws.
  while (!target.empty()) {
    const size_t s = target.find('/');
    const std::string_view seg = target.substr(0, s);
    target = s == std::string_view::npos ? std::string_view() : target.substr(s + 1);
    if (seg.empty() || seg == ".") continue;
    if (seg == "..") {
      if (segments.empty()) throw ExcelError("a workbook relationship points outside the package");
      segments.pop_back();
    } else {
      segments.emplace_back(seg);
    }
  }
  std::string out;
  for (const std::string& seg : segments) out += (out.empty() ? "" : "/") + seg;
  return out;
}

std::vector<Relationship> ParseRelationships(const std::string& bytes, std::string_view sourcePart) {
  pugi::xml_document doc;
  ParseXml(doc, bytes, RelationshipsPartOf(sourcePart));
  std::vector<Relationship> out;
  for (pugi::xml_node r = doc.document_element().first_child(); r; r = r.next_sibling()) {
    if (!Is(r, "Relationship")) continue;
    // The cap of kMaxEntries keeps a huge relationships file from growing the list without bound.
    if (out.size() >= limits::kMaxEntries) throw ExcelError("too many relationships in the workbook");
    Relationship rel{r.attribute("Id").value(), r.attribute("Type").value(), {}};
    // An External target is not a package part, so its target stays empty and callers skip it.
    if (std::string_view(r.attribute("TargetMode").value()) != "External")
      rel.target = ResolveTarget(sourcePart, r.attribute("Target").value());
    out.push_back(std::move(rel));
  }
  return out;
}

// Types match on their last segment, so a type URI ending in "/worksheet" is a worksheet.
bool RelationshipIs(const Relationship& r, std::string_view kind) { return EndsWith(r.type, "/" + std::string(kind)); }

WorkbookParts FindWorkbookParts(const PartSource& read) {
  WorkbookParts parts;
  parts.workbook = "xl/workbook.xml";
  if (auto rootRels = read("_rels/.rels")) {
    for (const Relationship& r : ParseRelationships(*rootRels, ""))
      if (RelationshipIs(r, "officeDocument") && !r.target.empty()) {
        parts.workbook = r.target;
        break;
      }
  }
  const auto workbookXml = read(parts.workbook);
  if (!workbookXml) throw ExcelError("the file holds no workbook");
  pugi::xml_document wb;
  ParseXml(wb, *workbookXml, parts.workbook);
  parts.date1904 = IsTrue(Attr(Child(wb.document_element(), "workbookPr"), "date1904"));

  std::map<std::string, Relationship> rels;
  if (auto relsXml = read(RelationshipsPartOf(parts.workbook))) {
    for (Relationship& r : ParseRelationships(*relsXml, parts.workbook)) {
      // Only the first shared strings relationship and the first styles relationship count.
      if (RelationshipIs(r, "sharedStrings") && parts.sharedStrings.empty()) parts.sharedStrings = r.target;
      if (RelationshipIs(r, "styles") && parts.styles.empty()) parts.styles = r.target;
      rels.emplace(r.id, std::move(r));
    }
  }
  for (pugi::xml_node s = Child(wb.document_element(), "sheets").first_child(); s; s = s.next_sibling()) {
    if (!Is(s, "sheet")) continue;
    // The relationship id is the "id" attribute of the relationships namespace ("r:id").
    std::string id;
    for (pugi::xml_attribute a = s.first_attribute(); a; a = a.next_attribute())
      if (LocalName(a.name()) == "id" && std::string_view(a.name()) != "id") id = a.value();
    const auto it = rels.find(id);
    // A sheet without a worksheet relationship, or one whose target is external, is skipped rather
    // than treated as an error.
    if (it == rels.end() || !RelationshipIs(it->second, "worksheet") || it->second.target.empty()) continue;
    parts.worksheets.push_back({s.attribute("name").value(), it->second.target});
  }
  if (parts.worksheets.empty()) throw ExcelError("the workbook has no worksheet");
  return parts;
}

}  // namespace platform::excel
