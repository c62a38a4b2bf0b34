// The MITAB functions over GDAL: a table written through them reads back with GDAL.
#include <gtest/gtest.h>

#include <gdal.h>
#include <ogr_api.h>

#include <filesystem>

#include "platform/mitab/MitabC.h"
#include "tests/support/TestEnv.h"

// LeakSanitizer reads this hook for its suppressions, so allocations that GDAL and PROJ keep until
// exit are not reported as leaks.
extern "C" const char* __lsan_default_suppressions() { return "leak:libgdal\nleak:libproj\n"; }

namespace {

TEST(Mitab, ReportsItsInterfaceVersion) { EXPECT_EQ(mitab_c_getlibversion(), 1006003); }

TEST(Mitab, FieldTypesAndRegionsReadBack) {
  tramanta::test::TempDir dir;
  const std::string path = (dir / "t.tab").string();
  mitab_handle ds = mitab_c_create(path.c_str(), "tab", "CoordSys Earth Projection 1, 104", 35, 10, -80, -120);
  ASSERT_NE(ds, nullptr);
  // Each call returns the new field's index, counting from 0 in the order the fields are added.
  EXPECT_EQ(mitab_c_add_field(ds, "Name", 1, 20, 0, 0, 0), 0);
  EXPECT_EQ(mitab_c_add_field(ds, "Count", 3, 0, 0, 0, 0), 1);
  EXPECT_EQ(mitab_c_add_field(ds, "Price", 4, 8, 2, 0, 0), 2);
  EXPECT_EQ(mitab_c_add_field(ds, "Day", 6, 0, 0, 0, 0), 3);
  EXPECT_EQ(mitab_c_add_field(ds, "Open", 7, 0, 0, 0, 0), 4);
  mitab_feature f = mitab_c_create_feature(ds, 7);
  ASSERT_NE(f, nullptr);
  // Values are given as text whatever the field's type; the read-back checks them as a string, an
  // integer, a double, a date and, for "T", the integer 1.
  mitab_c_set_field(f, 0, "Querétaro");
  mitab_c_set_field(f, 1, "12");
  mitab_c_set_field(f, 2, "3.25");
  mitab_c_set_field(f, 3, "20261214");
  mitab_c_set_field(f, 4, "T");
  mitab_c_set_pen(f, 2, 2, 255);
  mitab_c_set_brush(f, 0xFF0000, 0, 2, 1);
  double x[] = {-100, -99, -99, -100, -100}, y[] = {20, 20, 21, 21, 20};
  mitab_c_set_points(f, 0, 5, x, y);
  // A written feature counts 1.
  EXPECT_EQ(mitab_c_write_feature(ds, f), 1);
  mitab_c_destroy_feature(f);
  mitab_c_close(ds);

  // Registers GDAL's drivers, which GDALOpenEx needs in order to recognise the .tab file.
  GDALAllRegister();
  GDALDatasetH in = GDALOpenEx(path.c_str(), GDAL_OF_VECTOR, nullptr, nullptr, nullptr);
  ASSERT_NE(in, nullptr);
  OGRLayerH layer = GDALDatasetGetLayer(in, 0);
  OGR_L_ResetReading(layer);
  OGRFeatureH g = OGR_L_GetNextFeature(layer);
  ASSERT_NE(g, nullptr);
  EXPECT_STREQ(OGR_F_GetFieldAsString(g, 0), "Querétaro");
  EXPECT_EQ(OGR_F_GetFieldAsInteger(g, 1), 12);
  EXPECT_DOUBLE_EQ(OGR_F_GetFieldAsDouble(g, 2), 3.25);
  int yy = 0, mm = 0, dd = 0, h, mi, tz;
  float s;
  ASSERT_TRUE(OGR_F_GetFieldAsDateTimeEx(g, 3, &yy, &mm, &dd, &h, &mi, &s, &tz));
  // The date comes back as separate parts, folded here into the same yyyymmdd number it was
  // written as.
  EXPECT_EQ(yy * 10000 + mm * 100 + dd, 20261214);
  EXPECT_EQ(OGR_F_GetFieldAsInteger(g, 4), 1);
  OGRGeometryH geom = OGR_F_GetGeometryRef(g);
  ASSERT_NE(geom, nullptr);
  EXPECT_EQ(wkbFlatten(OGR_G_GetGeometryType(geom)), wkbPolygon);
  OGR_F_Destroy(g);
  GDALClose(in);
}

TEST(Mitab, CreationFailuresGiveNoHandle) {
  tramanta::test::TempDir dir;
  // Creation gives no handle when the parent folder does not exist or the path is null.
  EXPECT_EQ(mitab_c_create((dir / "missing" / "t.tab").c_str(), "tab", "", 0, 0, 0, 0), nullptr);
  EXPECT_EQ(mitab_c_create(nullptr, "tab", "", 0, 0, 0, 0), nullptr);
  mitab_handle ds = mitab_c_create((dir / "t.tab").c_str(), "tab", "", 0, 0, 0, 0);
  ASSERT_NE(ds, nullptr);
  EXPECT_EQ(mitab_c_create_feature(ds, 3), nullptr);  // no such feature class
  mitab_c_close(ds);
}

}  // namespace
