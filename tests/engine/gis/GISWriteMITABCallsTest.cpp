// The MITAB writer's calls into the library, checked against a recording stand-in.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/gis/GISWriteMITAB.h"
#include "engine/gis/GisFile.h"
#include "tests/engine/gis/GisTestUtil.h"

namespace kvnet {
namespace {

using gistest::Seg;

// Every library entry point below appends one line to g_calls, so a test compares the whole call
// sequence at once.
std::vector<std::string> g_calls;
// When set, Write reports failure by returning 0.
bool g_failWrite = false;
// Their addresses serve as the dataset and feature handles handed back to the writer.
int g_dataset = 1, g_feature = 2;

int Version() { return 1006003; }
mitab_handle Create(const char* f, const char* kind, const char* proj, double n, double s, double e, double w) {
  // Bounds are recorded truncated to int, in the north, south, east, west order Create receives
  // them.
  g_calls.push_back(std::string("create ") + f + " " + kind + " [" + proj + "] " + std::to_string(int(n)) + " " +
                    std::to_string(int(s)) + " " + std::to_string(int(e)) + " " + std::to_string(int(w)));
  return &g_dataset;
}
int AddField(mitab_handle, const char* name, int type, int w, int d, int, int) {
  g_calls.push_back(std::string("field ") + name + " " + std::to_string(type) + " " + std::to_string(w) + " " +
                    std::to_string(d));
  return 0;
}
mitab_feature CreateFeature(mitab_handle, int type) {
  g_calls.push_back("feature " + std::to_string(type));
  return &g_feature;
}
void SetField(mitab_feature, int i, const char* v) { g_calls.push_back("set " + std::to_string(i) + " [" + v + "]"); }
void SetPen(mitab_feature, int w, int p, int c) {
  g_calls.push_back("pen " + std::to_string(w) + " " + std::to_string(p) + " " + std::to_string(c));
}
void SetBrush(mitab_feature, int f, int b, int p, int t) {
  g_calls.push_back("brush " + std::to_string(f) + " " + std::to_string(b) + " " + std::to_string(p) + " " +
                    std::to_string(t));
}
void SetSymbol(mitab_feature, int s, int z, int c) {
  g_calls.push_back("symbol " + std::to_string(s) + " " + std::to_string(z) + " " + std::to_string(c));
}
void SetPoints(mitab_feature, int part, int n, double*, double*) {
  g_calls.push_back("points " + std::to_string(part) + " " + std::to_string(n));
}
int Write(mitab_handle, mitab_feature) {
  g_calls.push_back("write");
  return g_failWrite ? 0 : 1;
}
void Destroy(mitab_feature) { g_calls.push_back("destroy"); }
void Close(mitab_handle) { g_calls.push_back("close"); }

const TMitabApi kFake = {Version, Create, AddField, CreateFeature, SetField, SetPen,
                         SetBrush, SetSymbol, SetPoints, Write, Destroy, Close};

TEST(GISWriteMITAB, RegionPartsAndStylesReachTheLibrary) {
  g_calls.clear();
  g_failWrite = false;
  // The writer is built on kFake, so each library call it makes lands in g_calls.
  TGISWriteMITAB w(&kFake);
  w.BaseFileName = "/out/r";
  w.CoordSys = "CoordSys Earth Projection 1, 104 Bounds (-120, 10) (-80, 35)";
  w.Begin(2, gm_Region);
  w.AddField("ID", ft_Integer, 0, 0);
  w.AddField("Name", ft_Char, 20, 0);
  w.RecordBegin(2, "7");  // missing item: a single blank
  w.AddSection(0, Seg({{0, 0}, {1, 0}, {1, 1}, {0, 0}}));
  // A section whose first argument is -1 reaches SetPoints as part -1.
  w.AddSection(-1, Seg({{5, 5}, {6, 5}, {6, 6}, {5, 5}}));
  w.Pen.Width = 9;
  w.RecordBegin(0, "8,x");
  w.Finish();
  // Bounds are cut off the CoordSys before it reaches Create and are passed as numbers, and
  // Integer and Char map to field types 2 and 1. Every feature is written and then destroyed, the
  // record without sections gets feature type 0, and Finish closes the dataset.
  EXPECT_EQ(g_calls, (std::vector<std::string>{
                         "create /out/r.tab tab [CoordSys Earth Projection 1, 104 ] 35 10 -80 -120",
                         "field ID 2 0 0", "field Name 1 20 0",
                         "feature 7", "set 0 [7]", "set 1 [ ]", "pen 1 2 0", "brush 16777215 0 2 1",
                         "points 0 4", "points -1 4", "write", "destroy",
                         "feature 0", "set 0 [8]", "set 1 [x]", "brush 16777215 0 2 1", "write", "destroy",
                         "close"}));
}

TEST(GISWriteMITAB, PointsAndRefusedRecords) {
  g_calls.clear();
  g_failWrite = false;
  TGISWriteMITAB w(&kFake);
  w.BaseFileName = "/out/p";
  w.Begin(1, gm_Point);
  w.AddField("ID", ft_Integer, 0, 0);
  w.WritePoint("1", -99, 19);
  // The default symbol reaches the library as 33, 12, 0, while the MIF writer prints the same
  // default as Symbol(33,0,12).
  EXPECT_EQ(g_calls, (std::vector<std::string>{"create /out/p.tab tab [] 0 0 0 0", "field ID 2 0 0", "feature 1",
                                               "set 0 [1]", "pen 1 2 0", "points 0 1", "symbol 33 12 0", "write",
                                               "destroy"}));
  g_failWrite = true;
  // A Write returning 0 makes WritePoint throw EInOutError.
  EXPECT_THROW(w.WritePoint("2", -98, 18), EInOutError);
  w.Abort();
}

}  // namespace
}  // namespace kvnet
