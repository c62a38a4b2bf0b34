/*
 * Exercises TGISWriteArray, which fills a TGISArray in memory. Begin fixes the field count and
 * geometry mode, and AddField declares the columns. Each RecordBegin, WritePoint or WriteLine
 * parses a comma-separated row into typed Values, and AddSection attaches point lists to the open
 * row. After Finish, RowCount and the bounding box are set; Abort empties the array.
 */
#include "engine/gis/GISWriteArray.h"

#include <gtest/gtest.h>

#include "tests/engine/gis/GisTestUtil.h"

namespace kvnet {
namespace {

using gistest::Seg;

TEST(GISWriteArray, StoresRowsValuesAndBox) {
  TGISArray a;
  TGISWriteArray w(a);
  w.Begin(5, gm_PLine);
  w.AddField("ID", ft_Integer, 0, 0);
  w.AddField("Name", ft_Char, 20, 0);
  w.AddField("Dist", ft_Float, 0, 0);
  w.AddField("Day", ft_Date, 0, 0);
  w.AddField("Toll", ft_Logical, 0, 0);
  // RecordBegin's first argument is the section count; the quoted text item loses its quotes when
  // stored.
  w.RecordBegin(2, "1,\"Av. Juárez\",12.5,19000101,t");
  w.AddSection(0, Seg({{-99, 19}, {-98, 20}}));
  w.AddSection(0, Seg({{-97, 18}, {-96, 17}, {-95, 16}}));
  w.WriteLine("2,b,0.5,20261214,0", 1, 2, 3, 4);
  w.Finish();
  ASSERT_EQ(a.RowCount, 2);
  ASSERT_EQ(a.Fields.size(), 5u);
  EXPECT_EQ(a.Fields[1].Name, "Name");
  const TRec& r = a.Rows[0];
  EXPECT_EQ(std::get<int32_t>(r.Values[0]), 1);
  EXPECT_EQ(std::get<std::string>(r.Values[1]), "Av. Juárez");
  EXPECT_DOUBLE_EQ(std::get<double>(r.Values[2]), 12.5);
  EXPECT_DOUBLE_EQ(std::get<TGISDate>(r.Values[3]).Days, 2);  // 1900-01-01
  EXPECT_TRUE(std::get<bool>(r.Values[4]));
  ASSERT_EQ(r.Geometry.size(), 2u);
  EXPECT_EQ(r.Geometry[1].size(), 3u);
  EXPECT_DOUBLE_EQ(std::get<TGISDate>(a.Rows[1].Values[3]).Days, 46370);  // 2026-12-14
  EXPECT_FALSE(std::get<bool>(a.Rows[1].Values[4]));
  // The box covers every row's geometry, the WriteLine row included: its point (3, 4) gives MaxX
  // 3, and its point (1, 2) gives MinY 2, below the sections' lowest Y of 16.
  EXPECT_EQ(a.MinX, -99);
  EXPECT_EQ(a.MaxX, 3);
  EXPECT_EQ(a.MinY, 2);
  EXPECT_EQ(a.MaxY, 20);
}

TEST(GISWriteArray, GrowsInStepsAndAbortEmpties) {
  TGISArray a;
  TGISWriteArray w(a);
  w.Begin(1, gm_Point);
  w.AddField("ID", ft_Integer, 0, 0);
  w.WritePoint("0", 0, 0);
  // Rows grows ahead of RowCount: one point already reserves 49 slots, and 120 rows end at 147,
  // three steps of 49.
  EXPECT_EQ(a.Rows.size(), 49u);
  for (int i = 1; i < 120; ++i) w.WritePoint(std::to_string(i), i, i);
  EXPECT_EQ(a.RowCount, 120);
  EXPECT_EQ(a.Rows.size(), 147u);
  EXPECT_EQ(std::get<int32_t>(a.Rows[119].Values[0]), 119);
  w.Abort();
  EXPECT_EQ(a.RowCount, 0);
  EXPECT_TRUE(a.Rows.empty());
}

TEST(GISWriteArray, RowsThatDoNotFitTheFieldsFail) {
  TGISArray a;
  TGISWriteArray w(a);
  w.Begin(2, gm_None);
  w.AddField("ID", ft_Integer, 0, 0);
  w.AddField("Day", ft_Date, 0, 0);
  w.RecordBegin(0, "1,20260101");
  EXPECT_THROW(w.RecordBegin(0, "2"), std::exception);           // missing last item
  EXPECT_THROW(w.RecordBegin(0, "x,20260101"), std::exception);  // not a whole number
  EXPECT_THROW(w.RecordBegin(0, "3,20260230"), std::exception);  // no such date
  // Only the first, valid row is checked; whether a refused row was counted is left open.
  EXPECT_GE(a.RowCount, 1);
  EXPECT_EQ(std::get<int32_t>(a.Rows[0].Values[0]), 1);
}

}  // namespace
}  // namespace kvnet
