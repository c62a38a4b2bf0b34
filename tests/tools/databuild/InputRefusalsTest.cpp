/*
 * Tests that the databuild readers refuse a truncated or missing input with an InputError instead
 * of returning part of its data. A shapefile of kRoads lines is written through GDAL and read
 * whole to set the expected count, then each of its three files is halved in turn and read again.
 * The shared Guadalajara streets and a fuel-station XML catalogue are cut the same way.
 */
#include <gtest/gtest.h>

#include <gdal.h>
#include <ogrsf_frmts.h>

#include <filesystem>
#include <memory>

#include "tests/support/TestEnv.h"
#include "tools/databuild/PointInputs.h"
#include "tools/databuild/VectorReader.h"

using namespace databuild;
namespace fs = std::filesystem;

namespace {

// Checked against both ReadVectorFile's feature count and ReadVectorRoads' way count, so a
// half-read file cannot pass as whole.
constexpr int kRoads = 400;

// A road shapefile of kRoads lines (OSM export columns), each with a few vertices.
fs::path WriteRoadShapefile(const fs::path& dir) {
  // Drivers must be registered before GetDriverByName, which otherwise returns null.
  GDALAllRegister();
  const fs::path shp = dir / "roads.shp";
  GDALDriver* drv = GetGDALDriverManager()->GetDriverByName("ESRI Shapefile");
  EXPECT_NE(drv, nullptr);
  // Zero raster sizes and GDT_Unknown create a vector-only dataset.
  GDALDataset* ds = drv->Create(shp.c_str(), 0, 0, 0, GDT_Unknown, nullptr);
  EXPECT_NE(ds, nullptr);
  OGRLayer* layer = ds->CreateLayer("roads", nullptr, wkbLineString, nullptr);
  OGRFieldDefn fclass("fclass", OFTString), name("name", OFTString);
  fclass.SetWidth(20);
  name.SetWidth(40);
  layer->CreateField(&fclass);
  layer->CreateField(&name);
  for (int i = 0; i < kRoads; ++i) {
    OGRFeature f(layer->GetLayerDefn());
    f.SetField("fclass", "primary");
    f.SetField("name", ("Calle " + std::to_string(i)).c_str());
    OGRLineString ls;
    // Road i starts 0.001° east of road i-1 but spans only 0.0005°, so neighbouring roads never
    // touch.
    for (int k = 0; k < 6; ++k) ls.addPoint(-103.4 + 0.001 * i + 0.0001 * k, 20.7 + 0.0001 * k);
    f.SetGeometry(&ls);
    EXPECT_EQ(layer->CreateFeature(&f), OGRERR_NONE);
  }
  // Closing writes the .shp, .shx and .dbf out; reading before this would see unfinished files.
  GDALClose(ds);
  return shp;
}

// Keeps the first half of the bytes, as a download cut short would leave them.
void CutInHalf(const fs::path& p) { fs::resize_file(p, fs::file_size(p) / 2); }

}  // namespace

TEST(VectorReader, WholeShapefileReadsEveryRoad) {
  tramanta::test::TempDir dir;
  const fs::path shp = WriteRoadShapefile(dir.path());
  EXPECT_EQ(ReadVectorFile(shp).size(), static_cast<size_t>(kRoads));
  JunctionBuilder jb;
  EXPECT_EQ(ReadVectorRoads(shp, jb).ways, static_cast<size_t>(kRoads));
}

// A cut or damaged part of a shapefile is a refusal naming the file, never a part of its roads.
TEST(VectorReader, ShapefileCutShortIsARefusalNamingTheFile) {
  // A fresh folder for each part, so each pass has exactly one cut file.
  for (const char* part : {"roads.shp", "roads.dbf", "roads.shx"}) {
    SCOPED_TRACE(part);
    tramanta::test::TempDir dir;
    const fs::path shp = WriteRoadShapefile(dir.path());
    CutInHalf(dir.path() / part);
    try {
      JunctionBuilder jb;
      const RoadReadStats st = ReadVectorRoads(shp, jb);
      ADD_FAILURE() << "read " << st.ways << " of " << kRoads << " roads without an error";
    } catch (const InputError& e) {
      EXPECT_NE(std::string(e.what()).find(shp.string()), std::string::npos) << e.what();
    }
  }
}

TEST(VectorReader, MissingFileIsAnInputError) {
  EXPECT_THROW(ReadVectorFile("/nonexistent/roads.shp"), InputError);
}

// The shared Guadalajara streets, cut in half as a download cut short would leave them.
TEST(VectorReader, SharedStreetsCutInHalfAreRefused) {
  TRAMANTA_REQUIRE_SHARED_DATA(data);
  const fs::path src = data / "roads-gdl";
  if (!fs::exists(src / "roads_osm.shp")) GTEST_SKIP() << "no roads-gdl in the shared data";
  tramanta::test::TempDir dir;
  // Copied rather than linked, since resizing a link would cut the shared file itself; extensions
  // absent from the source are skipped.
  for (const char* ext : {".shp", ".shx", ".dbf", ".prj", ".cpg"})
    if (fs::exists(src / ("roads_osm" + std::string(ext))))
      tramanta::test::WriteFileBytes(dir / ("roads_osm" + std::string(ext)),
                                     tramanta::test::ReadFileBytes(src / ("roads_osm" + std::string(ext))));
  CutInHalf(dir / "roads_osm.shp");
  JunctionBuilder jb;
  EXPECT_THROW(ReadVectorRoads(dir / "roads_osm.shp", jb), InputError);
}

// The fuel stations' catalogue cut short, inside a place or between two, is refused.
TEST(FuelStations, CatalogueCutShortIsARefusal) {
  // Starts with a UTF-8 byte order mark and has no closing tag yet, so its length marks the cut
  // between the last place and the end.
  std::string xml = "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<places>\n";
  for (int i = 0; i < 3; ++i)
    xml += "  <place place_id=\"" + std::to_string(i) + "\">\n    <name>Estaci\xC3\xB3n " + std::to_string(i) +
           "</name>\n    <location>\n      <x>-99.1</x>\n      <y>19.4</y>\n    </location>\n  </place>\n";
  const std::string whole = xml + "</places>\n";
  tramanta::test::TempDir dir;
  const fs::path p = dir / "cre_places.xml";
  tramanta::test::WriteFileBytes(p, whole);
  ASSERT_EQ(ReadFuelStations(p).size(), 3u);
  // The first cut ends inside station 1, just before its y coordinate; the second ends after the
  // last place but before the closing places tag.
  for (const size_t cut : {whole.find("<y>", whole.find("Estaci\xC3\xB3n 1")), xml.size()}) {
    SCOPED_TRACE(cut);
    tramanta::test::WriteFileBytes(p, whole.substr(0, cut));
    EXPECT_THROW(ReadFuelStations(p), InputError);
  }
}
