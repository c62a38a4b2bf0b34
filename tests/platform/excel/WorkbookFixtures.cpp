/*
 * Builds the inputs and helpers that the spreadsheet tests rely on. XlsxParts assembles the parts
 * of a minimal .xlsx in memory, and WriteParts hands them to the platform package writer.
 * WriteZipWithZeros writes a zip with libzip in which chosen parts are streamed zero bytes, and
 * ClaimUnpackedSize then overwrites the unpacked sizes recorded in that zip. XlsBytes lays out a
 * BIFF8 workbook stream inside a compound file, all in memory. ReadWithGdal reads the first layer
 * of a workbook through GDAL's XLSX driver as rows of strings, and PrintTo lets GoogleTest print a
 * CellValue when a check fails.
 */
#include "tests/platform/excel/WorkbookFixtures.h"

#include <cpl_conv.h>
#include <gdal.h>
#include <ogr_api.h>
#include <zip.h>

#include <cstring>
#include <fstream>
#include <iomanip>
#include <ostream>
#include <stdexcept>

#include "tests/support/TestEnv.h"

namespace excel_test {
namespace {

// Namespace URIs written into the parts. kDecl heads every XML part.
const char kMain[] = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
const char kRel[] = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
const char kDecl[] = R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)";

// Rel(2, "worksheet", "worksheets/sheet2.xml") gives Id "rId2" and a Type ending in "/worksheet".
std::string Rel(int id, const std::string& kind, const std::string& target) {
  return "<Relationship Id=\"rId" + std::to_string(id) + "\" Type=\"" + kRel + "/" + kind + "\" Target=\"" + target +
         "\"/>";
}

}  // namespace

// Sheet n, counting from 1, is named Hoja<n>, has sheetId n and rId n, and lives in
// xl/worksheets/sheet<n>.xml. sheetData holds the first sheet's rows, and each entry of moreSheets
// adds one more sheet.
std::vector<PackagePart> XlsxParts(const std::string& sheetData, const std::string& sharedStrings,
                                   const std::string& styles, const std::string& workbookPr,
                                   const std::vector<std::string>& moreSheets) {
  std::vector<std::string> sheets{sheetData};
  sheets.insert(sheets.end(), moreSheets.begin(), moreSheets.end());
  std::string types =
      std::string(kDecl) +
      R"(<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">)"
      R"(<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>)"
      R"(<Default Extension="xml" ContentType="application/xml"/>)"
      R"(<Override PartName="/xl/workbook.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml"/>)";
  // The workbookPr element is written only when attributes are given. For example, date1904="1"
  // switches the workbook to the 1904 date system.
  std::string wb = std::string(kDecl) + "<workbook xmlns=\"" + kMain + "\" xmlns:r=\"" + kRel + "\">" +
                   (workbookPr.empty() ? "" : "<workbookPr " + workbookPr + "/>") + "<sheets>";
  std::string rels =
      std::string(kDecl) + R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)";
  std::vector<PackagePart> parts;
  for (size_t i = 0; i < sheets.size(); ++i) {
    const std::string n = std::to_string(i + 1);
    wb += "<sheet name=\"Hoja" + n + "\" sheetId=\"" + n + "\" r:id=\"rId" + n + "\"/>";
    rels += Rel(static_cast<int>(i + 1), "worksheet", "worksheets/sheet" + n + ".xml");
    types += "<Override PartName=\"/xl/worksheets/sheet" + n +
             ".xml\" ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml\"/>";
    parts.push_back({"xl/worksheets/sheet" + n + ".xml", std::string(kDecl) + "<worksheet xmlns=\"" + kMain +
                                                             "\" xmlns:r=\"" + kRel + "\"><sheetData>" + sheets[i] +
                                                             "</sheetData></worksheet>"});
  }
  wb += "</sheets></workbook>";
  // Optional parts take the relationship ids after the sheets. With two sheets, shared strings get
  // rId3 and styles rId4, or rId3 when there are no shared strings.
  int next = static_cast<int>(sheets.size()) + 1;
  // An optional part of the workbook: its relationship, content type and XML.
  auto addPart = [&](const std::string& body, const std::string& kind, const std::string& root) {
    // An empty body leaves the part out entirely, together with its relationship and its content
    // type override.
    if (body.empty()) return;
    rels += Rel(next++, kind, kind + ".xml");
    types += "<Override PartName=\"/xl/" + kind +
             ".xml\" ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml." + kind + "+xml\"/>";
    parts.push_back({"xl/" + kind + ".xml", std::string(kDecl) + "<" + root + " xmlns=\"" + kMain + "\">" + body +
                                                "</" + root + ">"});
  };
  addPart(sharedStrings, "sharedStrings", "sst");
  addPart(styles, "styles", "styleSheet");
  rels += "</Relationships>";
  types += "</Types>";
  // The result order is content types, root relationships, workbook, workbook relationships, then
  // the sheets in order, then shared strings and styles when present. Tests index into this order.
  std::vector<PackagePart> all{
      {"[Content_Types].xml", types},
      {"_rels/.rels", std::string(kDecl) +
                          R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)" +
                          Rel(1, "officeDocument", "xl/workbook.xml") + "</Relationships>"},
      {"xl/workbook.xml", wb},
      {"xl/_rels/workbook.xml.rels", rels}};
  all.insert(all.end(), parts.begin(), parts.end());
  return all;
}

void WriteParts(const std::filesystem::path& file, const std::vector<PackagePart>& parts) {
  platform::excel::WritePackage(file, parts);
}

namespace {

// State of one zero source: how many bytes it must produce and how many it has produced so far.
struct Zeros {
  std::uint64_t size;
  std::uint64_t done = 0;
};

// libzip calls this for each step of reading a source. It produces size zero bytes and never reads
// a file.
zip_int64_t ZeroSource(void* state, void* data, zip_uint64_t len, zip_source_cmd_t cmd) {
  auto* z = static_cast<Zeros*>(state);
  switch (cmd) {
    // Opening rewinds the count, so the source can be read again from the start.
    case ZIP_SOURCE_OPEN: z->done = 0; return 0;
    case ZIP_SOURCE_READ: {
      // Each read returns at most what remains. A return of 0 tells libzip the data has ended.
      const zip_uint64_t n = std::min<zip_uint64_t>(len, z->size - z->done);
      std::memset(data, 0, n);
      z->done += n;
      return static_cast<zip_int64_t>(n);
    }
    case ZIP_SOURCE_CLOSE: return 0;
    // Reports only the size and marks that field as valid.
    case ZIP_SOURCE_STAT: {
      auto* st = static_cast<zip_stat_t*>(data);
      zip_stat_init(st);
      st->size = z->size;
      st->valid |= ZIP_STAT_SIZE;
      return sizeof(zip_stat_t);
    }
    case ZIP_SOURCE_ERROR: return 2 * sizeof(int);
    case ZIP_SOURCE_FREE: return 0;
    case ZIP_SOURCE_SUPPORTS:
      // The bitmap lists the commands handled above, and -1 ends the list. Any other command gets
      // -1.
      return zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE, ZIP_SOURCE_STAT,
                                            ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE, -1);
    default: return -1;
  }
}

}  // namespace

// Parts named in zeroParts are written from a zero source in place of their given bytes. They are
// compressed with deflate at level 1, so even a large size takes little space on disk.
void WriteZipWithZeros(const std::filesystem::path& file, const std::vector<PackagePart>& parts,
                       const std::vector<std::pair<std::string, std::uint64_t>>& zeroParts) {
  int err = 0;
  zip_t* za = zip_open(file.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &err);
  if (!za) throw std::runtime_error("cannot create test zip");
  auto replaced = [&](const std::string& name) {
    for (const auto& z : zeroParts)
      if (z.first == name) return true;
    return false;
  };
  for (const PackagePart& p : parts)
    if (!replaced(p.name))
      zip_file_add(za, p.name.c_str(), zip_source_buffer(za, p.bytes.data(), p.bytes.size(), 0), 0);
  std::vector<Zeros> zeros;
  // The reserve is required. Each source keeps a pointer to its Zeros entry until zip_close, and
  // growing the vector past its capacity would move the entries away from those pointers.
  zeros.reserve(zeroParts.size());
  for (const auto& [name, size] : zeroParts) {
    zeros.push_back({size});
    const zip_int64_t idx = zip_file_add(za, name.c_str(), zip_source_function(za, ZeroSource, &zeros.back()), 0);
    zip_set_file_compression(za, static_cast<zip_uint64_t>(idx), ZIP_CM_DEFLATE, 1);
  }
  // libzip writes the data only at close, so write failures show up here.
  if (zip_close(za) != 0) throw std::runtime_error("cannot write test zip");
}

// Overwrites the unpacked-size field in every local header and central directory entry,
// little-endian. The data itself is left as it is, so the archive claims a size its content does
// not have.
void ClaimUnpackedSize(const std::filesystem::path& file, std::uint32_t size) {
  std::string bytes = tramanta::test::ReadFileBytes(file);
  auto put32 = [&](size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) bytes[at + static_cast<size_t>(i)] = static_cast<char>(v >> (8 * i));
  };
  // Local headers keep the unpacked size at offset 22, central directory entries at 24.
  for (size_t at = 0; at + 46 <= bytes.size(); ++at) {
    if (bytes.compare(at, 4, "PK\x03\x04", 4) == 0) put32(at + 22, size);
    if (bytes.compare(at, 4, "PK\x01\x02", 4) == 0) put32(at + 24, size);
  }
  tramanta::test::WriteFileBytes(file, bytes);
}

// --- Legacy .xls -----------------------------------------------------------------------------

namespace {

// Appends little-endian values to a byte string. A record is its type, its body length in 16 bits,
// then the body.
class Bytes {
 public:
  void U8(unsigned v) { s_ += static_cast<char>(v & 0xFF); }
  void U16(unsigned v) {
    U8(v);
    U8(v >> 8);
  }
  void U32(std::uint32_t v) {
    U16(v & 0xFFFF);
    U16(v >> 16);
  }
  // Copies the double's bit pattern and writes it as two 32-bit halves, low half first.
  void F64(double d) {
    std::uint64_t b;
    std::memcpy(&b, &d, 8);
    U32(static_cast<std::uint32_t>(b));
    U32(static_cast<std::uint32_t>(b >> 32));
  }
  void Utf16(const std::u16string& s) {
    for (char16_t c : s) U16(c);
  }
  void Raw(const std::string& s) { s_ += s; }
  void Record(unsigned type, const Bytes& body) {
    U16(type);
    U16(static_cast<unsigned>(body.s_.size()));
    s_ += body.s_;
  }
  size_t size() const { return s_.size(); }
  std::string& str() { return s_; }

 private:
  std::string s_;
};

// Decodes UTF-8 by its lead byte (sequences of 4, 3 or 2 bytes, otherwise a single byte) into
// UTF-16. Code points from 0x10000 up become a surrogate pair; for example, U+10000 gives 0xD800
// then 0xDC00.
std::u16string Utf16Of(const std::string& utf8) {
  std::u16string out;
  for (size_t i = 0; i < utf8.size();) {
    const auto c = static_cast<unsigned char>(utf8[i]);
    char32_t cp = c;
    int len = 1;
    if (c >= 0xF0) {
      cp = c & 0x07;
      len = 4;
    } else if (c >= 0xE0) {
      cp = c & 0x0F;
      len = 3;
    } else if (c >= 0xC0) {
      cp = c & 0x1F;
      len = 2;
    }
    for (int k = 1; k < len; ++k)
      cp = (cp << 6) | (static_cast<unsigned char>(utf8[i + static_cast<size_t>(k)]) & 0x3F);
    i += static_cast<size_t>(len);
    if (cp >= 0x10000) {
      cp -= 0x10000;
      out += static_cast<char16_t>(0xD800 + (cp >> 10));
      out += static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
    } else {
      out += static_cast<char16_t>(cp);
    }
  }
  return out;
}

Bytes Bof(unsigned kind) {
  Bytes b;
  b.U16(0x0600);  // BIFF8
  b.U16(kind);    // 0x0005 workbook globals, 0x0010 worksheet
  b.U16(0x0DBB);
  b.U16(0x07CC);
  b.U32(0);
  b.U32(0x0006);
  return b;
}

// The workbook stream: globals (formats, styles, the sheet's entry, the shared strings), then
// the sheet.
std::string WorkbookStream(const std::vector<XlsCell>& cells, const XlsOptions& o) {
  // Strings are collected in cell order, and each string cell later takes the next index. So the
  // n-th string cell points at the n-th entry, and equal strings are not merged.
  std::vector<std::u16string> strings;
  for (const XlsCell& c : cells)
    if (const auto* s = std::get_if<std::string>(&c.value)) strings.push_back(Utf16Of(*s));

  // The sheet's offset enters the globals only through one fixed 4-byte field. Building the
  // globals once with 0 therefore measures their size, and the second build, using that size as
  // the offset, points the sheet entry at the sheet's BOF right after the globals.
  auto globals = [&](std::uint32_t sheetOffset) {
    Bytes g;
    g.Record(0x0809, Bof(0x0005));
    // This extra record is written only when the options ask for a password.
    if (o.password) {
      Bytes p;
      p.U16(0);
      p.U16(0x1234);
      p.U16(0x5678);
      g.Record(0x002F, p);
    }
    Bytes cp;
    cp.U16(1200);
    g.Record(0x0042, cp);
    Bytes dm;
    // Set to 1 for a workbook in the 1904 date system.
    dm.U16(o.date1904 ? 1 : 0);
    g.Record(0x0022, dm);
    // Adds custom format 164. The three XF records that follow use formats 0, 14 and 164, so a
    // cell's xf of 0, 1 or 2 picks one of them.
    Bytes fmt;
    const std::string code = "dd/mm/yyyy";
    fmt.U16(164);
    fmt.U16(static_cast<unsigned>(code.size()));
    fmt.U8(0);
    fmt.Raw(code);
    g.Record(0x041E, fmt);
    for (unsigned f : {0u, 14u, 164u}) {
      Bytes xf;
      xf.U16(0);
      xf.U16(f);
      for (int i = 0; i < 16; ++i) xf.U8(0);
      g.Record(0x00E0, xf);
    }
    Bytes sheet;
    // The sheet name is written as UTF-16, after its length in characters.
    const std::u16string name = Utf16Of(o.sheetName);
    sheet.U32(sheetOffset);
    sheet.U8(0);
    sheet.U8(0);
    sheet.U8(static_cast<unsigned>(name.size()));
    sheet.U8(1);
    sheet.Utf16(name);
    g.Record(0x0085, sheet);
    Bytes sst;
    // Both counts in the table header equal the number of string cells.
    sst.U32(static_cast<std::uint32_t>(strings.size()));
    sst.U32(static_cast<std::uint32_t>(strings.size()));
    for (const std::u16string& s : strings) {
      sst.U16(static_cast<unsigned>(s.size()));
      sst.U8(1);
      sst.Utf16(s);
    }
    g.Record(0x00FC, sst);
    g.Record(0x000A, Bytes());
    return g;
  };
  const std::uint32_t offset = static_cast<std::uint32_t>(globals(0).size());
  Bytes out = globals(offset);

  out.Record(0x0809, Bof(0x0010));
  int lastRow = 0, lastColumn = 0;
  for (const XlsCell& c : cells) {
    lastRow = std::max(lastRow, c.row);
    lastColumn = std::max(lastColumn, c.column);
  }
  Bytes dim;
  dim.U32(0);
  // A nonzero dimensionRows or dimensionColumns replaces the computed extent, so a test can write
  // a dimension that disagrees with the cells.
  dim.U32(o.dimensionRows ? o.dimensionRows : static_cast<std::uint32_t>(lastRow));
  dim.U16(0);
  dim.U16(o.dimensionColumns ? o.dimensionColumns : static_cast<unsigned>(lastColumn));
  dim.U16(0);
  out.Record(0x0200, dim);
  unsigned sstIndex = 0;
  for (const XlsCell& c : cells) {
    Bytes r;
    // XlsCell rows and columns are 1-based; they are written 0-based.
    r.U16(static_cast<unsigned>(c.row - 1));
    r.U16(static_cast<unsigned>(c.column - 1));
    r.U16(static_cast<unsigned>(c.xf));
    // A string cell stores its shared-string index and a double stores its 8 bytes. Any other
    // value is read as a bool.
    if (std::holds_alternative<std::string>(c.value)) {
      r.U32(sstIndex++);
      out.Record(0x00FD, r);
    } else if (const auto* d = std::get_if<double>(&c.value)) {
      r.F64(*d);
      out.Record(0x0203, r);
    } else {
      r.U8(std::get<bool>(c.value) ? 1 : 0);
      r.U8(0);
      out.Record(0x0205, r);
    }
  }
  out.Record(0x000A, Bytes());
  return out.str();
}

}  // namespace

std::string XlsBytes(const std::vector<XlsCell>& cells, const XlsOptions& options) {
  // Lays out the compound file: sector 0 holds the FAT, sector 1 the directory, and the workbook
  // stream runs from sector 2 onward.
  constexpr std::uint32_t kEnd = 0xFFFFFFFE, kFree = 0xFFFFFFFF, kFatSector = 0xFFFFFFFD;
  std::string stream = WorkbookStream(cells, options);
  // Past the mini-stream cut-off, so the stream lives in ordinary sectors; zeros read as the end.
  if (stream.size() < 4608) stream.resize(4608, '\0');
  // The stream is rounded up to whole 512-byte sectors. The 4608-byte minimum gives 9 sectors, and
  // a 5000-byte stream, for example, becomes 5120 bytes in 10 sectors.
  stream.resize((stream.size() + 511) / 512 * 512, '\0');
  const std::uint32_t streamSectors = static_cast<std::uint32_t>(stream.size() / 512);
  // One FAT sector holds 512 / 4 = 128 entries, covering sectors 0 to 127. The stream plus the FAT
  // and directory sectors must fit in that.
  if (streamSectors + 2 > 128) throw std::runtime_error("test .xls too large for one FAT sector");

  Bytes header;
  header.Raw(std::string("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8));
  header.Raw(std::string(16, '\0'));
  header.U16(0x003E);
  header.U16(0x0003);
  header.U16(0xFFFE);
  header.U16(9);
  header.U16(6);
  header.Raw(std::string(6, '\0'));
  header.U32(0);  // directory sectors (version 3)
  header.U32(1);  // FAT sectors
  header.U32(1);  // first directory sector
  header.U32(0);
  header.U32(4096);  // mini-stream cut-off
  header.U32(kEnd);  // no mini FAT
  header.U32(0);
  header.U32(kEnd);  // no DIFAT sectors
  header.U32(0);
  header.U32(0);  // the FAT is sector 0
  for (int i = 1; i < 109; ++i) header.U32(kFree);

  Bytes fat;
  fat.U32(kFatSector);
  fat.U32(kEnd);
  // Stream sector i sits at sector i + 2, so its entry points to i + 3 and the last one ends the
  // chain. With 9 stream sectors, sectors 2 to 9 point to 3 to 10, and sector 10 ends.
  for (std::uint32_t i = 0; i < streamSectors; ++i) fat.U32(i + 1 == streamSectors ? kEnd : i + 3);
  while (fat.size() < 512) fat.U32(kFree);

  // Each directory entry is 128 bytes, four to a sector, and the two empty entries fill the
  // directory sector. The name is widened char by char to UTF-16, and its stored length counts
  // bytes including the terminator; "Workbook" gives 18.
  auto entry = [](Bytes& dir, const std::string& name, unsigned type, std::uint32_t child, std::uint32_t start,
                  std::uint32_t size) {
    const size_t at = dir.size();
    std::u16string n(name.begin(), name.end());
    dir.Utf16(n);
    dir.Raw(std::string(64 - 2 * n.size(), '\0'));
    dir.U16(name.empty() ? 0 : static_cast<unsigned>(2 * (n.size() + 1)));
    dir.U8(type);
    dir.U8(1);  // black
    dir.U32(0xFFFFFFFF);
    dir.U32(0xFFFFFFFF);
    dir.U32(child);
    dir.Raw(std::string(16 + 4 + 16, '\0'));
    dir.U32(start);
    dir.U32(size);
    dir.U32(0);
    if (dir.size() != at + 128) throw std::logic_error("directory entry size");
  };
  Bytes dir;
  // The root's child 1 is the Workbook entry, which starts at sector 2 and gives the size of the
  // padded stream.
  entry(dir, "Root Entry", 5, 1, kEnd, 0);
  entry(dir, "Workbook", 2, 0xFFFFFFFF, 2, static_cast<std::uint32_t>(stream.size()));
  entry(dir, "", 0, 0xFFFFFFFF, 0, 0);
  entry(dir, "", 0, 0xFFFFFFFF, 0, 0);

  return header.str() + fat.str() + dir.str() + stream;
}

// --- GDAL ------------------------------------------------------------------------------------

std::vector<std::vector<std::string>> ReadWithGdal(const std::filesystem::path& file) {
  // These options are process-wide. Headers are off so that row 1 is data, not field names, and
  // every field is read as a string, so values arrive as GDAL formats them.
  GDALAllRegister();
  CPLSetConfigOption("OGR_XLSX_HEADERS", "DISABLE");
  CPLSetConfigOption("OGR_XLSX_FIELD_TYPES", "STRING");
  const char* drivers[] = {"XLSX", nullptr};
  GDALDatasetH ds = GDALOpenEx(file.c_str(), GDAL_OF_VECTOR | GDAL_OF_READONLY, drivers, nullptr, nullptr);
  std::vector<std::vector<std::string>> rows;
  // Returns no rows when GDAL cannot open the file.
  if (!ds) return rows;
  OGRLayerH layer = GDALDatasetGetLayer(ds, 0);
  OGR_L_ResetReading(layer);
  while (OGRFeatureH f = OGR_L_GetNextFeature(layer)) {
    // The feature id serves as the row index, so tests find sheet row n at rows[n]. Rows that are
    // skipped stay empty vectors.
    const auto row = static_cast<size_t>(OGR_F_GetFID(f));
    if (rows.size() <= row) rows.resize(row + 1);
    for (int i = 0; i < OGR_F_GetFieldCount(f); ++i)
      rows[row].push_back(OGR_F_IsFieldSetAndNotNull(f, i) ? OGR_F_GetFieldAsString(f, i) : "");
    OGR_F_Destroy(f);
  }
  GDALClose(ds);
  return rows;
}

}  // namespace excel_test

namespace platform::excel {
// kKinds is indexed by the numeric value of the kind. Seventeen significant digits make doubles
// that differ print differently.
void PrintTo(const CellValue& v, std::ostream* out) {
  static const char* kKinds[] = {"Empty", "Number", "Text", "Date", "Boolean", "Error"};
  *out << kKinds[static_cast<int>(v.kind)] << "(" << std::setprecision(17) << v.number << ", \"" << v.text << "\")";
}
}  // namespace platform::excel
