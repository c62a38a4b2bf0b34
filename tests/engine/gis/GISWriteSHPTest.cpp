/*
 * Checks TGISWriteSHP's output by reading raw bytes. The .shp and .shx headers and records follow
 * the shapefile layout: big-endian lengths in 16-bit words and little-endian shape data. The .dbf
 * holds one fixed-width text record per row. The helpers read unsigned integers at a byte offset
 * in either byte order, and a double in host order. Records without geometry get a null shape, and
 * a gm_None output writes no .shp.
 */
#include "engine/gis/GISWriteSHP.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

#include "tests/engine/gis/GisTestUtil.h"
#include "tests/support/TestEnv.h"

namespace kvnet {
namespace {

using gistest::Seg;
using tramanta::test::ReadFileBytes;
using tramanta::test::TempDir;

uint32_t BE32(const std::string& b, size_t at) {
  return (uint32_t(uint8_t(b[at])) << 24) | (uint32_t(uint8_t(b[at + 1])) << 16) | (uint32_t(uint8_t(b[at + 2])) << 8) |
         uint32_t(uint8_t(b[at + 3]));
}
uint32_t LE32(const std::string& b, size_t at) {
  return uint32_t(uint8_t(b[at])) | (uint32_t(uint8_t(b[at + 1])) << 8) | (uint32_t(uint8_t(b[at + 2])) << 16) |
         (uint32_t(uint8_t(b[at + 3])) << 24);
}
uint16_t LE16(const std::string& b, size_t at) { return uint16_t(uint8_t(b[at]) | (uint8_t(b[at + 1]) << 8)); }
double F64(const std::string& b, size_t at) {
  double d;
  std::memcpy(&d, b.data() + at, 8);
  return d;
}

TEST(GISWriteSHP, EmptyOutput) {
  TempDir dir;
  TGISWriteSHP w;
  w.BaseFileName = (dir / "e").string();
  w.Begin(1, gm_PLine);
  w.AddField("ID", ft_Integer, 0, 0);
  w.Finish();
  for (const char* ext : {"e.shp", "e.shx"}) {
    std::string b = ReadFileBytes(dir / ext);
    ASSERT_EQ(b.size(), 100u) << ext;
    // 9994 and 1000 are the shapefile file code and version. Offset 24 holds the file length in
    // 16-bit words, 50 for the bare 100-byte header, and offset 32 holds the shape type, 3 for
    // polylines.
    EXPECT_EQ(BE32(b, 0), 9994u);
    EXPECT_EQ(BE32(b, 24), 50u);
    EXPECT_EQ(LE32(b, 28), 1000u);
    EXPECT_EQ(LE32(b, 32), 3u);
    // With no records, the box is left inverted: minimum 1e38, maximum -1e38.
    EXPECT_EQ(F64(b, 36), 1e38);
    EXPECT_EQ(F64(b, 44), 1e38);
    EXPECT_EQ(F64(b, 52), -1e38);
    EXPECT_EQ(F64(b, 60), -1e38);
  }
  std::string d = ReadFileBytes(dir / "e.dbf");
  // The file and field blocks take 32 bytes each, followed by the 0x0D terminator and the 0x1A end
  // mark.
  ASSERT_EQ(d.size(), 32u * 2 + 1 + 1);
  EXPECT_EQ(d[0], 3);
  EXPECT_EQ(LE32(d, 4), 0u);
  EXPECT_EQ(LE16(d, 8), 65);
  // Header length 65 = 32 * 2 + 1; record length 12 = a one-byte deletion flag plus the 11-wide
  // integer.
  EXPECT_EQ(LE16(d, 10), 12);
  EXPECT_EQ(d[64], 0x0D);
  EXPECT_EQ(d[65], 0x1A);
}

TEST(GISWriteSHP, RouteRecordsHeadersAndSizes) {
  TempDir dir;
  TGISWriteSHP w;
  w.BaseFileName = (dir / "r").string();
  w.Begin(2, gm_PLine);
  w.AddField("NAME_LONG_12", ft_Char, 150, 0);  // name cut to 10, width to 100
  w.AddField("Dist", ft_Float, 0, 0);
  w.RecordBegin(0, "Salida,0");
  w.RecordBegin(2, "\"Av. Juárez\",12.5");
  w.AddSection(0, Seg({{-99, 19}, {-98.5, 19.5}, {-98, 19.25}, {-97.5, 19.75}, {-97, 20}}));
  w.AddSection(0, Seg({{-96, 18}, {-95.5, 18.5}, {-95, 18.25}}));
  w.Finish();

  std::string shp = ReadFileBytes(dir / "r.shp");
  std::string shx = ReadFileBytes(dir / "r.shx");
  // Null record: 8 + 4 bytes; polyline: 8 + 44 + 8 + 128.
  ASSERT_EQ(shp.size(), 100u + 12 + 8 + 180);
  EXPECT_EQ(BE32(shp, 24), shp.size() / 2);
  EXPECT_EQ(BE32(shp, 100), 1u);
  EXPECT_EQ(BE32(shp, 104), 2u);
  EXPECT_EQ(LE32(shp, 108), 0u);
  const size_t r2 = 112;
  EXPECT_EQ(BE32(shp, r2), 2u);
  // Content length 90 words = 180 bytes: type, box, counts, two part offsets and eight 16-byte
  // points.
  EXPECT_EQ(BE32(shp, r2 + 4), 90u);
  EXPECT_EQ(LE32(shp, r2 + 8), 3u);
  EXPECT_EQ(F64(shp, r2 + 12), -99);
  EXPECT_EQ(F64(shp, r2 + 20), 18);
  EXPECT_EQ(F64(shp, r2 + 28), -95);
  EXPECT_EQ(F64(shp, r2 + 36), 20);
  EXPECT_EQ(LE32(shp, r2 + 44), 2u);  // parts
  EXPECT_EQ(LE32(shp, r2 + 48), 8u);  // points
  EXPECT_EQ(LE32(shp, r2 + 52), 0u);
  // The second part starts at point 5, after the five points of the first section.
  EXPECT_EQ(LE32(shp, r2 + 56), 5u);
  EXPECT_EQ(F64(shp, r2 + 60), -99);
  // Offset 60 + 16 * 7 + 8 is the Y of the eighth and last point.
  EXPECT_EQ(F64(shp, r2 + 60 + 16 * 7 + 8), 18.25);
  EXPECT_EQ(F64(shp, 36), -99);
  EXPECT_EQ(F64(shp, 60), 20);

  ASSERT_EQ(shx.size(), 100u + 16);
  EXPECT_EQ(BE32(shx, 24), 58u);
  // Each .shx entry is an offset and content length in words: record 1 at byte 100 (50) with 4
  // bytes of content (2), and record 2 at byte 112 (56).
  EXPECT_EQ(BE32(shx, 100), 50u);
  EXPECT_EQ(BE32(shx, 104), 2u);
  EXPECT_EQ(BE32(shx, 108), 56u);
  EXPECT_EQ(BE32(shx, 112), 90u);

  std::string dbf = ReadFileBytes(dir / "r.dbf");
  // Header 97 = 32 for the file, plus 32 per field, plus the terminator; each record is the
  // deletion flag, the 100-wide name and the 20-wide float.
  const size_t header = 32 * 3 + 1, reclen = 1 + 100 + 20;
  ASSERT_EQ(dbf.size(), header + 2 * reclen + 1);
  EXPECT_EQ(LE32(dbf, 4), 2u);
  EXPECT_EQ(LE16(dbf, 8), header);
  EXPECT_EQ(LE16(dbf, 10), reclen);
  EXPECT_EQ(dbf.substr(32, 11), std::string("NAME_LONG_\0", 11));
  EXPECT_EQ(dbf[32 + 11], 'C');
  EXPECT_EQ(uint8_t(dbf[32 + 16]), 100);
  EXPECT_EQ(dbf[64 + 11], 'N');
  EXPECT_EQ(uint8_t(dbf[64 + 16]), 20);
  EXPECT_EQ(uint8_t(dbf[64 + 17]), 8);
  std::string rec2 = dbf.substr(header + reclen, reclen);
  EXPECT_EQ(rec2[0], ' ');
  // Text is converted to Windows-1252 and left-aligned with blanks; the float is right-aligned
  // with 8 decimals.
  EXPECT_EQ(rec2.substr(1, 11), "Av. Ju\xE1rez ");
  EXPECT_EQ(rec2.substr(101), "         12.50000000");
  EXPECT_EQ(dbf.back(), 0x1A);
}

TEST(GISWriteDBF, FieldValuesNeverCutNumbers) {
  TempDir dir;
  TGISWriteSHP w;
  w.BaseFileName = (dir / "t").string();
  w.Begin(6, gm_None);
  w.AddField("S", ft_Smallint, 0, 0);
  w.AddField("I", ft_Integer, 0, 0);
  w.AddField("D", ft_Decimal, 6, 2);
  w.AddField("DT", ft_Date, 0, 0);
  w.AddField("L", ft_Logical, 0, 0);
  w.AddField("C", ft_Char, 4, 0);
  w.RecordBegin(0, "1234567,-42,3.14159,20261214,yes,abcdef");
  w.RecordBegin(0, "12,x,1234.5,,,");
  w.RecordBegin(0, "7");  // missing items are blanks
  w.RecordBegin(0, "-12345,-1234567890,123.45,,,");  // numbers exactly as wide as their fields
  w.WritePoint("9,9,9,9,9,9", 1, 2);  // no geometry: no row
  w.Finish();
  EXPECT_FALSE(std::filesystem::exists(dir / "t.shp"));
  std::string dbf = ReadFileBytes(dir / "t.dbf");
  const size_t header = 32 * 7 + 1, reclen = 1 + 6 + 11 + 6 + 8 + 1 + 4;
  ASSERT_EQ(dbf.size(), header + 4 * reclen + 1);
  // A number too wide for its field fills it with asterisks instead of being cut, as 1234567 does
  // in the 6-wide Smallint. Text is cut, so abcdef becomes abcd, and yes reads as T.
  EXPECT_EQ(dbf.substr(header, reclen), " ******        -42  3.1420261214Tabcd");
  // A non-number in the Integer gives blanks, and 1234.5 needs 7 characters as 1234.50, one more
  // than the Decimal's 6.
  EXPECT_EQ(dbf.substr(header + reclen, reclen), " " "    12" "           " "******" "        " "F" "    ");
  EXPECT_EQ(dbf.substr(header + 2 * reclen, reclen), " " "     7" "           " "      " "        " "F" "    ");
  EXPECT_EQ(dbf.substr(header + 3 * reclen, reclen), " " "-12345" "-1234567890" "123.45" "        " "F" "    ");
}

TEST(GISWriteSHP, PointsAndMissingFolder) {
  TempDir dir;
  {
    TGISWriteSHP w;
    w.BaseFileName = (dir / "p").string();
    w.Begin(1, gm_Point);
    w.AddField("ID", ft_Integer, 0, 0);
    w.WritePoint("1", -99.5, 19.5);
    w.Finish();
    std::string shp = ReadFileBytes(dir / "p.shp");
    ASSERT_EQ(shp.size(), 100u + 28);
    EXPECT_EQ(LE32(shp, 32), 1u);
    // A point record is 28 bytes: 8 of header and 20 of content (type and X, Y), that is 10 words.
    EXPECT_EQ(BE32(shp, 104), 10u);
    EXPECT_EQ(F64(shp, 112), -99.5);
    EXPECT_EQ(F64(shp, 120), 19.5);
  }
  TGISWriteSHP w;
  w.BaseFileName = (dir / "nowhere" / "p").string();
  EXPECT_THROW(w.Begin(1, gm_Point), std::exception);
  w.Abort();
  EXPECT_FALSE(std::filesystem::exists(dir / "nowhere"));
}

TEST(GISWriteSHP, AbortDeletesAllThree) {
  TempDir dir;
  TGISWriteSHP w;
  w.BaseFileName = (dir / "a").string();
  w.Begin(1, gm_PLine);
  w.AddField("ID", ft_Integer, 0, 0);
  w.RecordBegin(1, "1");
  w.AddSegment(0, 0, 0, 1, 1);
  w.Abort();
  for (const char* ext : {"a.shp", "a.shx", "a.dbf"}) EXPECT_FALSE(std::filesystem::exists(dir / ext)) << ext;
}

}  // namespace
}  // namespace kvnet
