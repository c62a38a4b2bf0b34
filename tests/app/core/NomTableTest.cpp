/*
 * Covers NomTable's vehicle class table file and its section catalog file: formatting and reading
 * the comma-separated class rows, where reading stops on a bad item and what it leaves in the
 * table, and the first-start copy of the factory table. It also covers the cleaning of catalog
 * fields and how a stored class value maps to a row. SampleTable gives every row distinct values,
 * so a shifted or lost item shows up in SameRows, which compares every field of every row.
 */
#include "app/core/NomTable.h"

#include <gtest/gtest.h>

#include <limits>
#include <utility>

#include "tests/support/TestEnv.h"

using namespace NomTable;
using tramanta::test::ReadFileBytes;
using tramanta::test::TempDir;
using tramanta::test::WriteFileBytes;

namespace {

// Row i gets Ejes 2 + i % 8, Llantas 6 + i, weight k 17.5 + i + 0.25k and length k 14 + k, except
// length 4, which is 0; row 1's first weight is thus 18.5, which the decimal-comma test relies on.
VehicleClassTable SampleTable() {
  VehicleClassTable t;
  for (int i = 0; i < kClassRows; ++i) {
    VehicleClass& c = t[static_cast<size_t>(i)];
    c.Tipo = "T" + std::to_string(i);
    c.Ejes = static_cast<int16_t>(2 + i % 8);
    c.Llantas = static_cast<int16_t>(6 + i);
    for (int k = 0; k < 6; ++k) {
      c.MaxWeight[static_cast<size_t>(k)] = 17.5f + static_cast<float>(i) + static_cast<float>(k) * 0.25f;
      c.MaxLength[static_cast<size_t>(k)] = k == 4 ? 0.0f : 14.0f + static_cast<float>(k);
    }
  }
  t[0].Tipo = "A2";
  t[28].Tipo = "T3-S3-S2";
  return t;
}

bool SameRows(const VehicleClassTable& a, const VehicleClassTable& b) {
  for (int i = 0; i < kClassRows; ++i) {
    const auto& x = a[static_cast<size_t>(i)];
    const auto& y = b[static_cast<size_t>(i)];
    if (x.Tipo != y.Tipo || x.Ejes != y.Ejes || x.Llantas != y.Llantas || x.MaxWeight != y.MaxWeight ||
        x.MaxLength != y.MaxLength)
      return false;
  }
  return true;
}

}  // namespace

TEST(NomClassTable, WritesTheStoredTextForm) {
  VehicleClassTable t = SampleTable();
  // Row 0's weights are overwritten with mixed forms so the expected text shows how each is
  // written: fractions without trailing zeros, whole numbers bare and 0.1 kept short.
  t[0].MaxWeight = {48.5f, 37, 0, 1.25f, 9999, 0.1f};
  std::string text = FormatVehicleClassFile(t);
  EXPECT_EQ(text.substr(0, text.find("\r\n")), kClassTableHeader);
  std::string row0 = text.substr(text.find("\r\n") + 2);
  row0 = row0.substr(0, row0.find("\r\n"));
  // The fields are the row index, Tipo, Ejes, Llantas, six weights and six lengths, in that order.
  EXPECT_EQ(row0, "0,A2,2,6,48.5,37,0,1.25,9999,0.1,14,15,16,17,0,19");
  size_t lines = 0;
  for (size_t p = 0; (p = text.find("\r\n", p)) != std::string::npos; p += 2) ++lines;
  // There is one line end for the header and one for each row.
  EXPECT_EQ(lines, 30u);
}

TEST(NomClassTable, RoundTripsThroughItsFile) {
  TempDir dir;
  VehicleClassTable t = SampleTable();
  WriteVehicleClassFile(dir / "31803A.stp", t);
  VehicleClassTable back;
  ASSERT_TRUE(ReadVehicleClassFile(dir / "31803A.stp", back));
  EXPECT_TRUE(SameRows(t, back));
}

// Every limit a row can hold is written as a text the reader takes back, the largest single
// too; a number beyond a single is no limit, and reading stops there.
TEST(NomClassTable, TheLargestSingleReadsBackAndBeyondItIsRefused) {
  TempDir dir;
  VehicleClassTable t = SampleTable();
  t[3].MaxWeight[1] = std::numeric_limits<float>::max();
  // This value has six significant digits, so it reads back exactly, while the largest single
  // needs more digits than are written and comes back only within EXPECT_FLOAT_EQ's tolerance.
  t[3].MaxLength[2] = 3.40282e38F;
  WriteVehicleClassFile(dir / "31803A.stp", t);
  VehicleClassTable back;
  ASSERT_TRUE(ReadVehicleClassFile(dir / "31803A.stp", back));
  EXPECT_FLOAT_EQ(back[3].MaxWeight[1], std::numeric_limits<float>::max());  // as its 7 digits give it
  EXPECT_EQ(back[3].MaxLength[2], 3.40282e38F);
  // The one inexact field is restored so that SameRows can check the whole table.
  back[3].MaxWeight[1] = t[3].MaxWeight[1];
  EXPECT_TRUE(SameRows(t, back));  // the rows after them too

  for (const char* beyond : {"1e39", "340282400000000000000000000000000000000", "1e400"}) {
    SCOPED_TRACE(beyond);
    std::string text = FormatVehicleClassFile(SampleTable());
    const size_t row3 = text.find("\r\n3,T3,") + 2;
    // Starting at row 3, the search skips four commas (after the index, Tipo, Ejes and Llantas) to
    // reach the first weight, whose text is then replaced.
    const size_t weight = text.find(',', text.find(',', text.find(',', text.find(',', row3) + 1) + 1) + 1) + 1;
    text.replace(weight, text.find(',', weight) - weight, beyond);
    WriteFileBytes(dir / "t.stp", text);
    VehicleClassTable refused;
    // Each text is beyond the single range, so the read fails at row 3: row 2 was filled before
    // it, and row 4 is never read and keeps its default empty name.
    EXPECT_FALSE(ReadVehicleClassFile(dir / "t.stp", refused));
    EXPECT_EQ(refused[2].Tipo, "T2");
    EXPECT_EQ(refused[4].Tipo, "");
  }
}

TEST(NomClassTable, ReadsQuotedNamesAndBlanksAroundItems) {
  TempDir dir;
  std::string text = std::string(kClassTableHeader) + "\r\n";
  for (int i = 0; i < kClassRows; ++i)
    text += std::to_string(i) + ", \"C2-R2\" , 4 ,10,1,2,3,4,5,6,7,8,9,10,11,12\r\n";
  WriteFileBytes(dir / "t.stp", text);
  VehicleClassTable t;
  ASSERT_TRUE(ReadVehicleClassFile(dir / "t.stp", t));
  EXPECT_EQ(t[3].Tipo, "C2-R2");
  EXPECT_EQ(t[3].Ejes, 4);
  EXPECT_EQ(t[28].MaxLength[5], 12.0f);
}

TEST(NomClassTable, DecimalCommaShiftsLaterItemsAndKeepsUnreadRows) {
  TempDir dir;
  VehicleClassTable t = SampleTable();
  std::string text = FormatVehicleClassFile(t);
  // Row 1's first weight written with a decimal comma: the items of the file shift by one.
  size_t row1 = text.find("\r\n1,T1,");
  // The first point after row 1's start is in 18.5, which becomes 18,5 and splits into two items.
  size_t dot = text.find('.', row1);
  text[dot] = ',';
  WriteFileBytes(dir / "t.stp", text);
  VehicleClassTable back;
  back[27].Tipo = "untouched";
  // The misaligned items make the read fail before row 27 is reached; rows read before the failure
  // keep what was read, including the split weight.
  EXPECT_FALSE(ReadVehicleClassFile(dir / "t.stp", back));
  EXPECT_EQ(back[0].Tipo, "T0" == t[0].Tipo ? "T0" : t[0].Tipo);
  EXPECT_EQ(back[1].MaxWeight[0], 18.0f);
  EXPECT_EQ(back[1].MaxWeight[1], 5.0f);  // the fraction "5" taken as the next weight
  EXPECT_EQ(back[27].Tipo, "untouched");
}

TEST(NomClassTable, MissingFileLeavesTheTable) {
  TempDir dir;
  VehicleClassTable t = SampleTable();
  EXPECT_FALSE(ReadVehicleClassFile(dir / "none.stp", t));
  // A missing file fails without touching any row.
  EXPECT_TRUE(SameRows(t, SampleTable()));
}

TEST(NomClassTable, FirstStartCopiesTheFactoryTableAndNeverReplacesTheWorkingOne) {
  TempDir dir;
  VehicleClassTable factory = SampleTable();
  // Only the factory file exists at first, so the working file is missing.
  WriteVehicleClassFile(dir / kFactoryTableFile, factory);
  VehicleClassTable t;
  ASSERT_TRUE(LoadNomTable(dir.path(), t));
  EXPECT_TRUE(SameRows(t, factory));
  // The first load copies the factory file byte for byte into the working file.
  EXPECT_EQ(ReadFileBytes(dir / kWorkingTableFile), ReadFileBytes(dir / kFactoryTableFile));

  VehicleClassTable newer = factory;
  newer[5].MaxWeight[0] = 99;
  // A changed factory file no longer matters, because the second load reads the existing working
  // file.
  WriteVehicleClassFile(dir / kFactoryTableFile, newer);
  VehicleClassTable again;
  ASSERT_TRUE(LoadNomTable(dir.path(), again));
  EXPECT_EQ(again[5].MaxWeight[0], factory[5].MaxWeight[0]);
}

TEST(NomCatalog, CleansEveryField) {
  TempDir dir;
  // Ids lose their blanks; names are proper-cased with the 0x96 byte turned into " - "; the
  // classification loses its parentheses, asterisk and blanks. The second line has only empty
  // fields, and the third has a quoted name that holds commas.
  WriteFileBytes(dir / "31804.stp",
                 " 12 34 ,CARRETERA (LIBRE)\x96"
                 "ENT. SAN JUAN,ET D,x, (ET)* \r\n"
                 ",,,,\r\n"
                 "7,\"MEXICO, DF, MEXICO\",N/D,,B\r\n");
  NomSectionCatalog c = ReadNomSectionCatalog(dir / "31804.stp");
  ASSERT_EQ(c.size(), 3u);
  EXPECT_EQ(c[0].SectionId, "1234");
  EXPECT_EQ(c[0].SectionName, "Carretera (Libre) - Ent. San Juan");
  EXPECT_EQ(c[0].RoadType, "ET D");
  EXPECT_EQ(c[0].Classification, "ET");
  // Empty fields become "-" for the id and "N/D" for the other fields.
  EXPECT_EQ(c[1].SectionId, "-");
  EXPECT_EQ(c[1].SectionName, "N/D");
  EXPECT_EQ(c[1].RoadType, "N/D");
  EXPECT_EQ(c[1].Classification, "N/D");
  EXPECT_EQ(c[2].SectionName, "CDMX, Mexico");  // proper case turns DF into Df first
  // A road type read as N/D is rewritten with a blank after the slash, unlike the N/D filled in
  // for an empty field.
  EXPECT_EQ(c[2].RoadType, "N/ D");
}

TEST(NomCatalog, MissingFileGivesOneEmptyRowAndADamagedLineEndsReading) {
  TempDir dir;
  // A missing file still gives one row, with empty fields.
  NomSectionCatalog none = ReadNomSectionCatalog(dir / "none.stp");
  ASSERT_EQ(none.size(), 1u);
  EXPECT_EQ(none[0].SectionId, "");
  // The third line has too few fields, so reading stops with the two complete rows.
  WriteFileBytes(dir / "31804.stp", "1,A,ET,,B\r\n2,B,A,,C\r\n3,trunc");
  EXPECT_EQ(ReadNomSectionCatalog(dir / "31804.stp").size(), 2u);
}

TEST(NomCatalog, RoundTripsThroughItsWriter) {
  TempDir dir;
  std::vector<CatalogLine> lines = {{"MEX-045-01", "Le\u00f3n - Silao, Gto", "ET", "", "ET"},
                                    {"MEX-057", "San Luis Potos\u00ed", "A", "", "B"}};
  WriteNomSectionCatalogFile(dir / "31804.stp", lines);
  // The ó must appear as one byte rather than its two UTF-8 bytes, and reading converts it back.
  EXPECT_NE(ReadFileBytes(dir / "31804.stp").find("Le\xF3n"), std::string::npos);  // Windows code page
  NomSectionCatalog c = ReadNomSectionCatalog(dir / "31804.stp");
  ASSERT_EQ(c.size(), 2u);
  EXPECT_EQ(c[0].SectionId, "MEX-045-01");
  EXPECT_EQ(c[0].SectionName, "Le\u00f3n - Silao, Gto");
  EXPECT_EQ(c[1].SectionName, "San Luis Potos\u00ed");
  EXPECT_EQ(c[1].Classification, "B");
}

// A vehicle's class value becomes a row only when it names one; whatever else it holds (a
// stored value is read unchecked) gives -1, never an integer overflow.
TEST(NomTable, AClassValueNamesARowOrNone) {
  const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
  // Values are rounded half to even before the range check: -0.5 and 0.5 go to 0, 1.5 to 2 and
  // 28.5 to 28, while 28.51 rounds to 29 and -0.51 to -1, both outside rows 0 to 28.
  const std::pair<double, int> cases[] = {
      {0, 0},     {28, 28},  {-0.5, 0},  {0.5, 0},   {1.5, 2},    {28.5, 28}, {28.51, -1}, {29, -1}, {-0.51, -1},
      {-1, -1},   {nan, -1}, {inf, -1},  {-inf, -1}, {1e300, -1}, {-1e300, -1}, {1e19, -1}, {1e20, -1},
      {4294967296.0 + 5, -1},  // 2^32 + 5: no wrap into the table
  };
  for (const auto& [value, row] : cases) EXPECT_EQ(ClassRowOf(value), row) << value;
}
