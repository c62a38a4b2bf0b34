/*
 * Tests how the calculator writes route marks and link results into the RESULT column of small
 * dBase tables for links and nodes. Dbf builds such a table in memory, and Fixture writes two
 * copies beside a four-node chain and points the calculator at them. Column then reads one
 * record's RESULT text back. The tests cover error codes before anything exists, the marks a route
 * leaves, and the rejection of an unsuitable or missing column.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "engine/calc/TKVcalc.h"
#include "tests/engine/calc/TestNet.h"
#include "tests/support/TestEnv.h"

namespace kvnet {
namespace {

// A dBase table of n records with the columns NAME C(4), RESULT N(11,3) and BAD N(10,0).
std::string Dbf(int n) {
  // The header is a 32-byte file header, three 32-byte field descriptors and one terminator byte
  // (129); a record is one flag byte plus 4 + 11 + 10 = 26.
  const uint16_t header = 32 + 3 * 32 + 1, record = 1 + 4 + 11 + 10;
  std::string t(header, '\0');
  t[0] = 3;
  // Only the low byte of the record count is set, so n must stay below 256.
  t[4] = static_cast<char>(n);
  t[8] = static_cast<char>(header & 0xFF);
  t[9] = static_cast<char>(header >> 8);
  t[10] = static_cast<char>(record);
  auto field = [&](int i, const char* name, char type, int width, int dec) {
    std::copy(name, name + std::strlen(name), t.begin() + 32 * i);
    t[32 * i + 11] = type;
    t[32 * i + 16] = static_cast<char>(width);
    t[32 * i + 17] = static_cast<char>(dec);
  };
  field(1, "NAME", 'C', 4, 0);
  // The name is stored in lower case, yet saving to "RESULT" succeeds and "bad" finds BAD, so the
  // column lookup ignores case.
  field(2, "result", 'N', 11, 3);
  field(3, "BAD", 'N', 10, 0);
  t[header - 1] = 0x0D;
  for (int k = 0; k < n; ++k) t += " abcd" + std::string(11, ' ') + std::string(10, ' ');
  return t;
}

// Skips the 129 header bytes, whole earlier records and the 5 bytes of flag and NAME; for k = 2
// the field starts at 129 + 26 + 5 = 160.
std::string Column(const std::string& table, int k) { return table.substr(32 + 96 + 1 + 26 * (k - 1) + 5, 11); }

struct Fixture {
  TKVnetBase net;
  TKVcalc calc;
  test::LoadedGraph lg;
  tramanta::test::TempDir dir;
  Fixture() {
    test::Graph g;
    for (int i = 0; i < 4; ++i) g.AddNode(-99 + 0.01 * i, 19);
    for (int i = 1; i < 4; ++i) g.AddLink(i, i + 1, 1, 1);
    calc.BindNet(&net);
    lg = test::LoadGraph(net, g);
    net.SetDirectory(dir.path().string());
    // One record per link (3) and per node (4).
    tramanta::test::WriteFileBytes(dir / "links.dbf", Dbf(3));
    tramanta::test::WriteFileBytes(dir / "nodes.DBF", Dbf(4));
    calc.SetResultFileLink("links.dbf");
    calc.SetResultFileNode("nodes.DBF");
  }
};

TEST(ResultTable, RouteMarksLinksAndEnds) {
  Fixture f;
  EXPECT_EQ(f.calc.RouteSave(true, true), -35);
  f.calc.SetShortest();
  auto n = [&](int v) { return f.lg.NodeMap[static_cast<size_t>(v)]; };
  ASSERT_EQ(f.calc.Route(n(1), n(3)), 2.0f);
  ASSERT_EQ(f.calc.RouteFind(n(3)), 3);
  EXPECT_EQ(f.calc.RouteSave(true, true), 0);
  const std::string links = tramanta::test::ReadFileBytes(f.dir / "links.dbf");
  EXPECT_EQ(Column(links, 1), "      1.000");
  EXPECT_EQ(Column(links, 2), "      1.000");
  EXPECT_EQ(Column(links, 3), std::string(11, ' '));
  const std::string nodes = tramanta::test::ReadFileBytes(f.dir / "nodes.DBF");
  EXPECT_EQ(Column(nodes, n(1)), "      2.000");
  EXPECT_EQ(Column(nodes, n(2)), "      1.000");
  EXPECT_EQ(Column(nodes, n(3)), "      2.000");
  EXPECT_EQ(Column(nodes, n(4)), std::string(11, ' '));
}

TEST(ResultTable, ColumnChecksAndLargeValues) {
  Fixture f;
  EXPECT_EQ(f.calc.ResultGetLink(1), -37.0f);
  EXPECT_EQ(f.calc.ResultSaveLink(), -37);
  f.calc.LinkResult().assign(4, 0);
  f.calc.LinkResult()[1] = 12345678.5f;
  f.calc.LinkResult()[2] = 0.25f;
  const std::string before = tramanta::test::ReadFileBytes(f.dir / "links.dbf");
  f.calc.SetResultField("bad");
  EXPECT_EQ(f.calc.ResultSaveLink(), -21);
  f.calc.SetResultField("missing");
  EXPECT_EQ(f.calc.ResultSaveLink(), -20);
  // Failed column checks must leave the table byte for byte unchanged.
  EXPECT_EQ(tramanta::test::ReadFileBytes(f.dir / "links.dbf"), before);
  f.calc.SetResultField("RESULT");
  EXPECT_EQ(f.calc.ResultSaveLink(), 0);
  const std::string links = tramanta::test::ReadFileBytes(f.dir / "links.dbf");
  // 12345678.5 needs eight integer digits but N(11,3) holds seven, so the largest fitting value is
  // written.
  EXPECT_EQ(Column(links, 1), "9999999.999");
  EXPECT_EQ(Column(links, 2), "      0.250");
  f.calc.SetResultFileLink("nothere.dbf");
  EXPECT_EQ(f.calc.ResultSaveLink(), -32);
}

}  // namespace
}  // namespace kvnet
