/*
 * Checks TGISWriteMIF byte for byte. Begin opens a .mif file for the header and geometry and a
 * .mid file for the rows, and AddField adds column lines. Each record's sections become None,
 * Line, Pline, Region, Point or Pline multiple text, with style clauses after the geometry. With
 * SetOptimizePLinesSections on, a section whose start equals the previous end is joined to it, and
 * the flag cannot be switched on while a record still waits for sections. Abort deletes both
 * files, and the factory falls back to this writer for formats it does not know.
 */
#include "engine/gis/GISWriteMIF.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

#include "engine/gis/GisFile.h"
#include "tests/engine/gis/GisTestUtil.h"
#include "tests/support/TestEnv.h"

namespace kvnet {
namespace {

using gistest::Crlf;
using gistest::Seg;
using tramanta::test::ReadFileBytes;
using tramanta::test::TempDir;

// The route list's columns, as it declares them.
void RouteColumns(TGISWrite& w) {
  w.AddField("ID", ft_Integer, 0, 0);
  w.AddField("Name", ft_Char, 60, 0);
  w.AddField("Time", ft_Float, 0, 0);
  w.AddField("TotalTime", ft_Float, 0, 0);
  w.AddField("TimeStamp", ft_Char, 8, 0);
  w.AddField("Dist", ft_Float, 0, 0);
  w.AddField("TotalDist", ft_Float, 0, 0);
  w.AddField("Speed", ft_Float, 0, 0);
  w.AddField("Turn", ft_Integer, 0, 0);
}

TEST(GISWriteMIF, RouteOutputIsByteExact) {
  TempDir dir;
  TGISWriteMIF w;
  w.BaseFileName = (dir / "31501").string();
  w.CoordSys = "CoordSys Earth Projection 1, 104";
  w.SetOptimizePLinesSections(true);
  w.Begin(9, gm_PLine);
  RouteColumns(w);
  // Origin: no geometry.
  w.RecordBegin(0, "1,\"Salida\",0,0,\"08:00:00\",0,0,0,0");
  // One two-point piece.
  w.RecordBegin(1, "2,\"Calle Jesús\",1.5,1.5,\"08:01:30\",0.25,0.25,10,270");
  // A single two-point segment is written as a one-line Line statement rather than a Pline.
  w.AddSegment(0, -99.5, 19.5, -99.25, 19.5);
  // One piece of three points.
  w.RecordBegin(1, "3,\"Av. 5\",2,3.5,\"08:03:30\",1,1.25,30,90");
  w.AddSection(0, Seg({{-99.25, 19.5}, {-99.2, 19.55}, {-99.1, 19.6}}));
  // Two touching pieces merge into one Pline of 4 points.
  w.RecordBegin(2, "4,\"Hwy\",1,4.5,\"08:04:30\",2,3.25,90,0");
  w.AddSection(0, Seg({{-99.1, 19.6}, {-99.0, 19.7}}));
  w.AddSection(0, Seg({{-99.0, 19.7}, {-98.9, 19.7}, {-98.8, 19.75}}));
  // Three pieces, the first two touching: Pline multiple 2.
  w.RecordBegin(3, "5,\"Fin\",0,4.5,\"08:04:30\",0,3.25,0,0");
  w.AddSection(0, Seg({{1, 2}, {3, 4}}));
  w.AddSection(0, Seg({{3, 4}, {5, 6}}));
  w.AddSection(0, Seg({{7, 8}, {9, 10}}));
  w.Finish();

  // Numbers print in their shortest form, so -99.0 is written -99, and the merged Pline 4 counts
  // the shared point -99.1 19.6 once: 2 + 3 - 1 points.
  EXPECT_EQ(ReadFileBytes(dir / "31501.mif"),
            Crlf({"Version 300", "Delimiter \",\"", "CoordSys Earth Projection 1, 104", "Columns 9", "  ID Integer",
                  "  Name Char(60)", "  Time Float", "  TotalTime Float", "  TimeStamp Char(8)", "  Dist Float",
                  "  TotalDist Float", "  Speed Float", "  Turn Integer", "Data", "None",
                  "Line -99.5 19.5 -99.25 19.5", "Pline 3", "-99.25 19.5", "-99.2 19.55", "-99.1 19.6", "Pline 4",
                  "-99.1 19.6", "-99 19.7", "-98.9 19.7", "-98.8 19.75", "Pline multiple 2", "3", "1 2", "3 4", "5 6",
                  "2", "7 8", "9 10"}));
  // Rows exactly as given, in Windows-1252.
  EXPECT_EQ(ReadFileBytes(dir / "31501.mid"),
            Crlf({"1,\"Salida\",0,0,\"08:00:00\",0,0,0,0", "2,\"Calle Jes\xFAs\",1.5,1.5,\"08:01:30\",0.25,0.25,10,270",
                  "3,\"Av. 5\",2,3.5,\"08:03:30\",1,1.25,30,90", "4,\"Hwy\",1,4.5,\"08:04:30\",2,3.25,90,0",
                  "5,\"Fin\",0,4.5,\"08:04:30\",0,3.25,0,0"}));
}

TEST(GISWriteMIF, EmptyCoordSysAndStyles) {
  TempDir dir;
  TGISWriteMIF w;
  w.BaseFileName = (dir / "out").string();
  w.Brush = {2, 255, 0};
  w.Compact = true;  // has no effect on this writer
  w.Begin(1, gm_Region);
  w.AddField("N", ft_Decimal, 10, 2);
  w.RecordBegin(1, "1");
  w.AddSection(0, Seg({{0, 0}, {1, 0}, {1, 1}, {5, 5}}));  // last slot reserved for the closing point
  w.Pen.Width = 9;  // widths 8 to 10 never write a pen clause
  w.RecordBegin(1, "2");
  w.AddSection(0, Seg({{0, 0}, {1, 0}, {0, 0}}));
  w.Pen = {2, 2, 255};
  w.RecordBegin(0, "3");
  w.WritePoint("4", 0.000001, -99.5);
  w.WriteLine("5", 1, 2, 3, 4);
  w.Finish();
  // With no CoordSys set, the header has no CoordSys line. Each Region's last point is the first
  // one repeated, so the reserved 5 5 becomes 0 0. Every record's style clause follows its
  // geometry, indented four spaces, and the point's X of 0.000001 prints as 1E-6.
  EXPECT_EQ(ReadFileBytes(dir / "out.mif"),
            Crlf({"Version 300", "Delimiter \",\"", "Columns 1", "  N Decimal(10,2)", "Data", "Region 1", "4", "0 0",
                  "1 0", "1 1", "0 0", "    Brush(2,255,0)", "Region 1", "3", "0 0", "1 0", "0 0",
                  "    Brush(2,255,0)", "None", "Point 1E-6 -99.5", "    Symbol(33,0,12)", "Line 1 2 3 4",
                  "    Pen(2,2,255)"}));
  EXPECT_EQ(ReadFileBytes(dir / "out.mid"), Crlf({"1", "2", "3", "4", "5"}));
}

TEST(GISWriteMIF, MergeNeedsBothCoordinatesEqual) {
  TempDir dir;
  TGISWriteMIF w;
  w.BaseFileName = (dir / "m").string();
  w.SetOptimizePLinesSections(true);
  w.Begin(1, gm_PLine);
  w.AddField("ID", ft_Integer, 0, 0);
  w.RecordBegin(2, "1");
  w.AddSection(0, Seg({{0, 0}, {1, 1}}));
  w.AddSection(0, Seg({{1, 2}, {3, 3}}));  // same X only
  // A later record reuses the merge list and may outgrow it.
  w.RecordBegin(3, "2");
  w.AddSection(0, Seg({{0, 0}, {1, 1}}));
  w.AddSection(0, Seg({{2, 1}, {3, 3}}));  // same Y only
  w.AddSection(0, Seg({{3, 3}, {4, 4}}));  // touches the previous one
  w.Finish();
  // Sections join only when the previous end equals the next start in both X and Y; the second
  // record's last two sections still merge into one three-point part.
  EXPECT_EQ(ReadFileBytes(dir / "m.mif"),
            Crlf({"Version 300", "Delimiter \",\"", "Columns 1", "  ID Integer", "Data", "Pline multiple 2", "2", "0 0",
                  "1 1", "2", "1 2", "3 3", "Pline multiple 2", "2", "0 0", "1 1", "3", "2 1", "3 3", "4 4"}));
}

TEST(GISWriteMIF, WithoutOptimizeSectionsStayApart) {
  TempDir dir;
  TGISWriteMIF w;
  w.BaseFileName = (dir / "m").string();
  w.Begin(1, gm_PLine);
  w.AddField("ID", ft_Integer, 0, 0);
  w.RecordBegin(2, "1");
  w.AddSection(0, Seg({{0, 0}, {1, 1}}));
  w.AddSection(0, Seg({{1, 1}, {2, 2}}));
  w.Finish();
  // Without SetOptimizePLinesSections, the shared point 1 1 is written twice, once per part.
  EXPECT_EQ(ReadFileBytes(dir / "m.mif"), Crlf({"Version 300", "Delimiter \",\"", "Columns 1", "  ID Integer", "Data",
                                                "Pline multiple 2", "2", "0 0", "1 1", "2", "1 1", "2 2"}));
}

TEST(GISWriteMIF, OptimizeFlagLockedWhileARecordIsOpen) {
  TempDir dir;
  TGISWriteMIF w;
  w.BaseFileName = (dir / "m").string();
  w.Begin(1, gm_PLine);
  w.AddField("ID", ft_Integer, 0, 0);
  w.RecordBegin(3, "1");
  w.AddSection(0, Seg({{0, 0}, {1, 1}}));
  // Setting the flag to the value it already has is allowed even with sections pending.
  EXPECT_NO_THROW(w.SetOptimizePLinesSections(false));
  try {
    w.SetOptimizePLinesSections(true);
    FAIL() << "no exception";
  } catch (const std::exception& e) {
    EXPECT_STREQ(e.what(), "Can not change the OptimizePLinesSections property during processing sections.");
  }
  w.AddSection(0, Seg({{1, 1}, {2, 2}}));
  w.AddSection(0, Seg({{2, 2}, {3, 3}}));
  // Once all three announced sections have arrived, the record is complete and the flag can change
  // again.
  EXPECT_NO_THROW(w.SetOptimizePLinesSections(true));
  w.Finish();
}

// Column names that need quotes (or cannot stand even quoted) and rows that would break the
// one-line-per-record layout of the MID file.
TEST(GISWriteMIF, HostileColumnNamesAndRowsStayReadable) {
  GIS_REQUIRE_GDAL();
  TempDir dir;
  struct Column {
    const char* name;
    const char* written;  // the column line's name part
    const char* read;     // the name GDAL reads
  } columns[] = {
      {"ID", "ID", "ID"},
      {"a b", "\"a b\"", "a b"},
      {"x,y", "\"x,y\"", "x,y"},
      {"(p)", "\"(p)\"", "(p)"},
      {"", "_", "_"},
      {"say \"hi\"", "\"say _hi_\"", "say _hi_"},
      {"line\nbreak", "\"line_break\"", "line_break"},
      {"A\xF1o", "A\xF1o", "A\xF1o"},
  };
  TGISWriteMIF w;
  w.BaseFileName = (dir / "t").string();
  w.Begin(8, gm_Point);
  w.AddField(columns[0].name, ft_Integer, 0, 0);
  for (size_t i = 1; i < 8; ++i) w.AddField(columns[i].name, ft_Char, 20, 0);
  // The row carries a CR LF, a NUL, a tab and a control byte inside quoted items.
  w.WritePoint("1," + gistest::QuotedRow({"two\r\nlines", std::string("nul\0byte", 8), "ok", "tab\there", "ctl\x01",
                                          "x", "y"}),
               1, 2);
  w.WritePoint("2,\"open", 3, 4);  // a quote never closed, and a short row: readers stop at either
  w.WritePoint("3,a,b,c,d,e,f,g", 5, 6);
  w.Finish();
  const std::vector<std::string> mif = tramanta::test::TextLines(ReadFileBytes(dir / "t.mif"));
  // Column lines start at index 3, after Version, Delimiter and Columns, as no CoordSys line is
  // written.
  for (size_t i = 0; i < 8; ++i) EXPECT_EQ(mif[3 + i].substr(0, 2 + std::strlen(columns[i].written)),
                                           std::string("  ") + columns[i].written) << i;
  // Each of the three records stays on a single MID line despite the line break in its items.
  EXPECT_EQ(tramanta::test::TextLines(ReadFileBytes(dir / "t.mid")).size(), 3u);
  const gistest::GdalTable t = gistest::GdalRead((dir / "t.mif").string());
  ASSERT_TRUE(t.opened);
  ASSERT_EQ(t.fields.size(), 8u);
  for (size_t i = 0; i < 8; ++i) EXPECT_EQ(t.fields[i], columns[i].read) << i;
  ASSERT_EQ(t.rows.size(), 3u);
  // Read back, each line-break character is a blank, the NUL is gone, the tab stays and the
  // control byte is a blank.
  EXPECT_EQ(t.rows[0], (std::vector<std::string>{"1", "two  lines", "nulbyte", "ok", "tab\there", "ctl ", "x", "y"}));
  EXPECT_EQ(t.rows[1][0], "2");
  // The unclosed quote still yields one row whose second item is the text after it.
  EXPECT_EQ(t.rows[1][1], "open");
  EXPECT_EQ(t.rows[2][7], "g");
}

TEST(GISWriteMIF, AbortLeavesNothing) {
  TempDir dir;
  TGISWriteMIF w;
  w.BaseFileName = (dir / "31501").string();
  w.Begin(1, gm_PLine);
  w.AddField("ID", ft_Integer, 0, 0);
  w.RecordBegin(1, "1");
  w.AddSegment(0, 1, 2, 3, 4);
  w.Abort();
  EXPECT_FALSE(std::filesystem::exists(dir / "31501.mif"));
  EXPECT_FALSE(std::filesystem::exists(dir / "31501.mid"));
}

TEST(GISWriteMIF, BeginReportsAFolderThatDoesNotExist) {
  TempDir dir;
  TGISWriteMIF w;
  w.BaseFileName = (dir / "missing" / "31501").string();
  EXPECT_THROW(w.Begin(1, gm_PLine), EInOutError);
  // A failed Begin leaves the writer closed, and Abort on it does not throw.
  EXPECT_FALSE(w.IsOpen());
  EXPECT_NO_THROW(w.Abort());
}

TEST(GisWriterFactory, UnknownAndNoneFormatsGiveMIF) {
  // Both gf_None and codes with no writer, such as 7 and 200, fall back to the MIF writer; no
  // array is passed.
  for (uint8_t f : {uint8_t(gf_MIF), uint8_t(gf_None), uint8_t(7), uint8_t(200)})
    EXPECT_NE(dynamic_cast<TGISWriteMIF*>(GisWriterFactory(f, nullptr).get()), nullptr) << int(f);
}

}  // namespace
}  // namespace kvnet

namespace kvnet {
namespace {

TEST(GISWrite, RefusesASectionWhoseLastIndexPassesItsPoints) {
  tramanta::test::TempDir dir;
  TGISWriteMIF w;
  w.BaseFileName = (dir / "x").string();
  w.Begin(1, gm_PLine);
  w.AddField("ID", ft_Integer, 0, 0);
  w.RecordBegin(1, "1");
  TSegments s = gistest::Seg({{0, 0}, {1, 1}});
  // Seg's points run from 0 to 1, so a LastIndex of 5 reaches past them and AddSection throws.
  s.LastIndex = 5;
  EXPECT_THROW(w.AddSection(0, s), std::out_of_range);
  w.Abort();
}

}  // namespace
}  // namespace kvnet
