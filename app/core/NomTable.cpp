/*
 * Reads and writes the NOM-012 vehicle class table and the road section catalog as comma-delimited
 * files in the Windows code page. LoadNomTable first seeds the working table from the factory copy
 * when it is missing, then parses it row by row into a fixed-size table; FormatVehicleClassFile
 * writes the same layout back. The catalog reader fills entries until the data runs out and puts
 * placeholders in blank fields. The catalog writer quotes or rewrites fields that would break the
 * item reader.
 */
#include "app/core/NomTable.h"

#include <cmath>
#include <fstream>
#include <optional>
#include <sstream>

#include "app/core/ItemReader.h"
#include "app/core/NumberFormat.h"
#include "app/core/RecordIO.h"
#include "app/core/TextHelpers.h"
#include "platform/text/Cp1252.h"

namespace NomTable {
namespace {

std::optional<std::string> ReadWholeFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream ss;
  // Copying rdbuf reads the whole file; only a stream error yields nothing, and an empty file
  // yields an empty string.
  ss << in.rdbuf();
  if (in.bad()) return std::nullopt;
  return ss.str();
}

bool ReadInt16(ItemReader::Reader& r, int16_t& out) {
  auto v = r.number();
  if (!v) return false;
  double n = std::nearbyint(*v);
  // The value is rounded before the range check, so 3.6 gives 4 and 40000 fails.
  if (n < -32768 || n > 32767) return false;
  out = static_cast<int16_t>(n);
  return true;
}

bool ReadSingle(ItemReader::Reader& r, float& out) {
  auto v = r.number();
  // Any single the writer stores reads back, the largest ones too; beyond them is no single.
  if (!v || !std::isfinite(*v) || std::fabs(*v) > kLargestLimit) return false;
  out = static_cast<float>(*v);
  return true;
}

std::string RemoveChars(std::string s, std::string_view chars) {
  std::string out;
  for (char c : s)
    if (chars.find(c) == std::string_view::npos) out += c;
  return out;
}

std::string QuoteIfNeeded(std::string item) {
  for (char& c : item)
    if (c == '"' || c == '\r' || c == '\n') c = c == '"' ? '\'' : ' ';
  // A comma, or a blank at either end, needs quotes, because the reader splits on commas and trims
  // blanks from unquoted items.
  if (item.find(',') != std::string::npos || (!item.empty() && (item.front() == ' ' || item.back() == ' ')))
    return '"' + item + '"';
  return item;
}

}  // namespace

bool ReadVehicleClassFile(const std::filesystem::path& path, VehicleClassTable& table) {
  auto bytes = ReadWholeFile(path);
  if (!bytes) return false;
  ItemReader::Reader r(std::move(*bytes));
  // After the header line every row must be present. A short file returns false, and the rows read
  // so far stay changed in the table.
  r.skipLine();
  for (VehicleClass& row : table) {
    if (!r.number()) return false;  // Num: read and dropped
    auto tipo = r.item();
    if (!tipo) return false;
    row.Tipo = *tipo;
    if (!ReadInt16(r, row.Ejes) || !ReadInt16(r, row.Llantas)) return false;
    for (float& w : row.MaxWeight)
      if (!ReadSingle(r, w)) return false;
    for (float& l : row.MaxLength)
      if (!ReadSingle(r, l)) return false;
  }
  return true;
}

// The general form without an exponent, so every reader takes it.
std::string FormatSingle(float v) { return NumberFormat::General(v, NumberFormat::FileLocale()); }

std::string FormatVehicleClassFile(const VehicleClassTable& table) {
  std::string out = std::string(kClassTableHeader) + "\r\n";
  for (int i = 0; i < kClassRows; ++i) {
    const VehicleClass& row = table[static_cast<size_t>(i)];
    // The row index is written as the Num column, which the reader reads and drops.
    out += std::to_string(i) + "," + row.Tipo + "," + std::to_string(row.Ejes) + "," + std::to_string(row.Llantas);
    for (float w : row.MaxWeight) out += "," + FormatSingle(w);
    for (float l : row.MaxLength) out += "," + FormatSingle(l);
    out += "\r\n";
  }
  // The text is built as UTF-8 and converted once at the end.
  return platform::text::Utf8ToCp1252(out);
}

void WriteVehicleClassFile(const std::filesystem::path& path, const VehicleClassTable& table) {
  RecordIO::WriteFileAtomic(path, FormatVehicleClassFile(table));
}

std::string CleanSectionName(const std::string& raw) {
  using TextHelpers::ReplaceAll;
  std::string s = TextHelpers::Trim(raw);
  // Spacing out brackets and dashes before ProperCase lets the word after each one be capitalised;
  // the spaces inside the brackets are then removed again.
  s = ReplaceAll(s, "(", " ( ");
  s = ReplaceAll(s, ")", " ) ");
  // An en dash becomes a plain hyphen first, so both are spaced the same way.
  s = ReplaceAll(s, "\u2013", "-");
  s = ReplaceAll(s, "-", " - ");
  s = TextHelpers::ProperCase(s);
  s = ReplaceAll(s, "( ", "(");
  s = ReplaceAll(s, " )", ")");
  for (int i = 0; i < 3; ++i) s = ReplaceAll(s, "  ", " ");
  s = ReplaceAll(s, "ent.", "Ent.");
  return TextHelpers::NormalizePlaceName(s);
}

NomSectionCatalog ReadNomSectionCatalog(const std::filesystem::path& path) {
  // The catalog starts with one default entry, so entry 0 exists even when the file is missing or
  // empty.
  NomSectionCatalog catalog(1);
  auto bytes = ReadWholeFile(path);
  if (!bytes) return catalog;
  ItemReader::Reader r(std::move(*bytes));
  constexpr size_t kMaxRows = 1000001;
  for (size_t i = 0; i < kMaxRows; ++i) {
    std::optional<std::string> items[5];
    for (auto& it : items) {
      it = r.item();
      // An incomplete last row is dropped: the function returns before it touches the catalog.
      if (!it) return catalog;
    }
    // Row 0 reuses the initial entry; later rows are appended.
    if (i >= catalog.size()) catalog.emplace_back();
    NomCatalogEntry& e = catalog[i];
    e.SectionId = RemoveChars(TextHelpers::Trim(*items[0]), " ");
    if (e.SectionId.empty()) e.SectionId = "-";
    e.SectionName = CleanSectionName(*items[1]);
    if (e.SectionName.empty()) e.SectionName = "N/D";
    // Blanks are removed and each D gets a space before it, so "A2D" becomes "A2 D".
    e.RoadType = TextHelpers::ReplaceAll(RemoveChars(TextHelpers::Trim(*items[2]), " "), "D", " D");
    if (e.RoadType.empty()) e.RoadType = "N/D";
    // The fourth item is read but not stored; the classification loses its blanks, brackets and
    // asterisks.
    e.Classification = RemoveChars(TextHelpers::Trim(*items[4]), " ()*");
    if (e.Classification.empty()) e.Classification = "N/D";
  }
  return catalog;
}

void WriteNomSectionCatalogFile(const std::filesystem::path& path, const std::vector<CatalogLine>& lines) {
  std::string out;
  for (const CatalogLine& l : lines) {
    out += QuoteIfNeeded(l.SectionId) + "," + QuoteIfNeeded(l.SectionName) + "," + QuoteIfNeeded(l.RoadType) + "," +
           QuoteIfNeeded(l.Unused) + "," + QuoteIfNeeded(l.Classification) + "\r\n";
  }
  RecordIO::WriteFileAtomic(path, platform::text::Utf8ToCp1252(out));
}

bool LoadNomTable(const std::filesystem::path& dataFolder, VehicleClassTable& table) {
  const auto working = dataFolder / kWorkingTableFile;
  std::error_code ec;
  // An error from exists() counts as missing, and a failed seed copy is ignored; reading the
  // working file then decides the result.
  if (!std::filesystem::exists(working, ec)) {
    auto factory = ReadWholeFile(dataFolder / kFactoryTableFile);
    if (factory) {
      try {
        // The factory bytes are copied unchanged, without being parsed.
        RecordIO::WriteFileAtomic(working, *factory);
      } catch (const RecordIO::RecordError&) {
      }
    }
  }
  return ReadVehicleClassFile(working, table);
}

NomSectionCatalog LoadNomSectionCatalog(const std::filesystem::path& dataFolder) {
  return ReadNomSectionCatalog(dataFolder / kCatalogFile);
}

}  // namespace NomTable
