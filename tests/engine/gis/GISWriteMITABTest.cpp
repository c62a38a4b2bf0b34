/*
 * Checks the MITAB-based writer against the real library when MitabBindFrom can load it, and the
 * fallbacks when it cannot. MitabSplitCoordSys cuts a Bounds clause off a CoordSys string into
 * four numbers. GisWriterFactory returns a TGISWriteMIF whenever no library is bound, and files
 * written through the library are read back with GDAL. Binding is shared between tests, so each
 * one binds or unbinds before asking the factory.
 */
#include "engine/gis/GISWriteMITAB.h"

#include <gtest/gtest.h>

#include <gdal.h>
#include <ogr_api.h>

#include <filesystem>

#include "engine/gis/GISWriteMIF.h"
#include "tests/engine/gis/GisTestUtil.h"
#include "tests/support/TestEnv.h"

// GDAL keeps its driver registry for the life of the process.
extern "C" const char* __lsan_default_suppressions() { return "leak:libgdal\nleak:libproj\n"; }

namespace kvnet {
namespace {

using gistest::Seg;
using tramanta::test::TempDir;

TEST(MitabSplitCoordSys, ReadsBoundsAnyCase) {
  std::string proj;
  double n, s, e, w;
  // The match on bounds ignores case, and proj keeps the text before it, trailing blank included.
  MitabSplitCoordSys("CoordSys Earth Projection 1, 104 bounds (-120, 10) (-80, 35)", proj, n, s, e, w);
  EXPECT_EQ(proj, "CoordSys Earth Projection 1, 104 ");
  EXPECT_EQ(w, -120);
  EXPECT_EQ(s, 10);
  EXPECT_EQ(e, -80);
  EXPECT_EQ(n, 35);
  // With no Bounds clause, the string is kept whole and all four numbers are 0.
  MitabSplitCoordSys("CoordSys Earth Projection 1, 104", proj, n, s, e, w);
  EXPECT_EQ(proj, "CoordSys Earth Projection 1, 104");
  EXPECT_EQ(n + s + e + w, 0);
}

TEST(GisWriterFactory, MitabWithoutTheLibraryWritesMIF) {
  // An empty path or a library that cannot be loaded leaves nothing bound.
  MitabBindFrom("");
  TGISArray a;
  auto w = GisWriterFactory(gf_MITAB, &a);
  EXPECT_NE(dynamic_cast<TGISWriteMIF*>(w.get()), nullptr);
  MitabBindFrom("/nonexistent/libmitab.so");
  EXPECT_NE(dynamic_cast<TGISWriteMIF*>(GisWriterFactory(gf_MITAB, &a).get()), nullptr);
}

TEST(GISWriteMITAB, WritesATableGdalReadsBack) {
  if (!MitabBindFrom(MITAB_LIBRARY)) GTEST_SKIP() << "MITAB library not built";
  TempDir dir;
  auto w = GisWriterFactory(gf_MITAB, nullptr);
  ASSERT_NE(dynamic_cast<TGISWriteMITAB*>(w.get()), nullptr);
  w->BaseFileName = (dir / "route").string();
  w->CoordSys = "CoordSys Earth Projection 1, 104 Bounds (-120, 10) (-80, 35)";
  w->SetOptimizePLinesSections(true);
  w->Begin(3, gm_PLine);
  w->AddField("ID", ft_Integer, 0, 0);
  w->AddField("Name", ft_Char, 30, 0);
  w->AddField("Dist", ft_Float, 0, 0);
  w->RecordBegin(0, "1,Salida,0");
  w->RecordBegin(2, "2,\"Av. Juárez\",1.5");
  w->AddSection(0, Seg({{-99.5, 19.5}, {-99.25, 19.75}}));
  w->AddSection(0, Seg({{-99.25, 19.75}, {-99, 20}}));
  w->Finish();
  // A table with geometry has all four parts: .tab, .map, .dat and .id.
  for (const char* ext : {"route.tab", "route.map", "route.dat", "route.id"})
    EXPECT_TRUE(std::filesystem::exists(dir / ext)) << ext;

  GDALAllRegister();
  GDALDatasetH ds = GDALOpenEx((dir / "route.tab").c_str(), GDAL_OF_VECTOR, nullptr, nullptr, nullptr);
  ASSERT_NE(ds, nullptr);
  OGRLayerH layer = GDALDatasetGetLayer(ds, 0);
  // TRUE asks GDAL for an exact count rather than an estimate.
  ASSERT_EQ(OGR_L_GetFeatureCount(layer, TRUE), 2);
  OGR_L_ResetReading(layer);
  OGRFeatureH f1 = OGR_L_GetNextFeature(layer);
  EXPECT_EQ(OGR_F_GetFieldAsInteger(f1, 0), 1);
  EXPECT_STREQ(OGR_F_GetFieldAsString(f1, 1), "Salida");
  // A record begun with zero sections has no geometry.
  EXPECT_EQ(OGR_F_GetGeometryRef(f1), nullptr);
  OGR_F_Destroy(f1);
  OGRFeatureH f2 = OGR_L_GetNextFeature(layer);
  EXPECT_STREQ(OGR_F_GetFieldAsString(f2, 1), "Av. Juárez");
  EXPECT_DOUBLE_EQ(OGR_F_GetFieldAsDouble(f2, 2), 1.5);
  OGRGeometryH g = OGR_F_GetGeometryRef(f2);
  ASSERT_NE(g, nullptr);
  EXPECT_EQ(wkbFlatten(OGR_G_GetGeometryType(g)), wkbLineString);  // the two touching pieces merged
  // Two 2-point sections sharing (-99.25, 19.75) merge into a 3-point line: 2 + 2 - 1.
  EXPECT_EQ(OGR_G_GetPointCount(g), 3);
  EXPECT_NEAR(OGR_G_GetX(g, 2), -99, 1e-6);
  EXPECT_NEAR(OGR_G_GetY(g, 2), 20, 1e-6);
  OGR_F_Destroy(f2);
  GDALClose(ds);
}

TEST(GISWriteMITAB, NoGeometryLeavesTabAndDatAndAbortLeavesNothing) {
  if (!MitabBindFrom(MITAB_LIBRARY)) GTEST_SKIP() << "MITAB library not built";
  TempDir dir;
  {
    auto w = GisWriterFactory(gf_MITAB, nullptr);
    w->BaseFileName = (dir / "t").string();
    w->Begin(1, gm_None);
    w->AddField("ID", ft_Integer, 0, 0);
    w->RecordBegin(0, "5");
    w->Finish();
  }
  EXPECT_TRUE(std::filesystem::exists(dir / "t.tab"));
  EXPECT_TRUE(std::filesystem::exists(dir / "t.dat"));
  EXPECT_FALSE(std::filesystem::exists(dir / "t.map"));
  EXPECT_FALSE(std::filesystem::exists(dir / "t.id"));
  {
    auto w = GisWriterFactory(gf_MITAB, nullptr);
    w->BaseFileName = (dir / "a").string();
    w->Begin(1, gm_PLine);
    w->AddField("ID", ft_Integer, 0, 0);
    w->RecordBegin(1, "1");
    w->AddSegment(0, 0, 0, 1, 1);
    w->Abort();
  }
  for (const char* ext : {"a.tab", "a.map", "a.dat", "a.id"}) EXPECT_FALSE(std::filesystem::exists(dir / ext)) << ext;
  // The unit's lock was released: a second output can begin.
  auto w = GisWriterFactory(gf_MITAB, nullptr);
  w->BaseFileName = (dir / "b").string();
  w->Begin(1, gm_Point);
  w->AddField("ID", ft_Integer, 0, 0);
  w->WritePoint("1", -99, 19);
  w->Finish();
  EXPECT_TRUE(std::filesystem::exists(dir / "b.tab"));
}

}  // namespace
}  // namespace kvnet
