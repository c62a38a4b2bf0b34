/*
 * Checks the road layer: loading counts, tile indexes and geometry per class, the pen table by
 * class and scale band, drawing onto Map2, the nearest-road hit test, ferry closing and NOM class
 * colouring. It also checks the shields, names and class 8 icons that claim label space. Drawing
 * tests build a state with MakeState at a given scale, put records into classes with SetRoads so
 * every tile lists them, draw, and read colours back through ColourAt or Point. ReserveLabelBox
 * and ReserveLabelLine return true where an earlier label already holds the space.
 */
#include <gtest/gtest.h>

#include "app/map/LabelBitmaps.h"
#include "app/map/RenderingRoads.h"
#include "MapFixture.h"
#include "platform/gdi/Gdi.h"

using namespace maptest;
using namespace RenderingRoads;
using platform::gdi::RGB;

TEST(RoadLayers, LoadReadsCountsIndexesAndGeometry) {
  tramanta::test::TempDir dir;
  TileGrid g = FixtureGrid();
  // Class 1 has count 1 for its two records; -1 marks class 8 as empty.
  std::array<int32_t, 9> counts{1, 0, 0, 0, 0, 0, 0, -1, 0};  // class 8 empty
  MapFiles::WriteRoadCounts(dir / "31220.stp", counts);
  for (int c = 1; c <= 9; ++c) {
    std::vector<RoadRecord> recs{Road({-100, -99}, {20, 20}, std::to_string(c))};
    if (c == 1) recs.push_back(Road({-98, -97}, {19, 19}, "", "Segunda"));
    if (c != 4) MapFiles::WriteRoadFile(dir / ("3100" + std::to_string(c) + ".stp"), recs);  // class 4 missing
    MapFiles::WriteTileIndex(dir / ("3110" + std::to_string(c) + ".stp"), AllTiles(g, recs.size()));
  }
  MapState s;
  s.grid = g;
  int steps = 0;
  // The progress callback runs once for the whole load.
  LoadRoads(dir.path(), s, [&] { ++steps; });
  EXPECT_EQ(steps, 1);
  ASSERT_EQ(s.roads.records[1].size(), 2u);
  EXPECT_EQ(s.roads.records[1][1].Name, "Segunda");
  EXPECT_EQ(s.roads.records[9][0].Number, "9");
  EXPECT_TRUE(s.roads.records[4].empty());  // missing file: the class holds nothing
  // Count -1 leaves class 8 empty even though its file holds a record.
  EXPECT_TRUE(s.roads.records[8].empty());
  // The fixture's 16 tiles give 17 index entries, the extra slot included, and entry 16 ends at
  // record 1.
  EXPECT_EQ(s.roads.tiles[1].size(), 17u);
  EXPECT_EQ(s.roads.tiles[1][16].end, 1);
}

TEST(RoadDrawing, PenTable) {
  // RoadPasses(class, band) lists the pens drawn for a class at a scale band; an empty list means
  // the class is not drawn.
  auto p = RoadPasses(3, 7);
  ASSERT_EQ(p.size(), 2u);
  EXPECT_FALSE(p[0].batched);
  EXPECT_FALSE(p[1].batched);
  EXPECT_EQ(p[1].colour, RGB(120, 120, 120));
  EXPECT_TRUE(RoadPasses(6, 7).empty());  // 35945 is still band 7: no class 6
  EXPECT_EQ(RoadPasses(6, 8)[0].colour, RGB(225, 225, 225));
  EXPECT_EQ(RoadPasses(4, 6)[0].colour, RGB(170, 170, 170));
  // Band 0 draws no class 4, as the far map below shows.
  EXPECT_TRUE(RoadPasses(4, 0).empty());
  EXPECT_EQ(RoadPasses(9, 1).size(), 1u);
  EXPECT_EQ(RoadPasses(3, 11)[2].width, 2);
  // The route widens with the band, 7 at band 0 and 15 at band 11.
  EXPECT_EQ(RouteWidth(0), 7);
  EXPECT_EQ(RouteWidth(11), 15);
}

TEST(RoadDrawing, ClassesDrawnByBandOverTheRoute) {
  auto s = MakeState(15000);  // band 6
  SetRoads(*s, 1, {Road({-101, -99}, {20, 20})});
  SetRoads(*s, 4, {Road({-101, -99}, {20.05f, 20.05f})});
  int routeWidth = 0;
  // With routeHeld set, DrawRoads calls drawRouteLine with the band's width between road passes.
  s->options.routeHeld = true;
  s->options.drawRouteLine = [&](int w, PictureBox& t) {
    routeWidth = w;
    SetPen(1, 0, 0, RGB(50, 255, 50), w, t);
    t.Line(0, LatToMapY(s->view, 20), t.Width(), LatToMapY(s->view, 20), RGB(50, 255, 50));
  };
  DrawRoads(*s, *s->Map2);
  // Band 6 gives the route a width of 12.
  EXPECT_EQ(routeWidth, 12);
  EXPECT_EQ(ColourAt(*s, -100, 20), RGB(190, 73, 73));  // the road lies over the route
  EXPECT_EQ(ColourAt(*s, -100, 20.05), RGB(170, 170, 170));

  auto far = MakeState(600);  // band 0: classes 3, 2, 1 only, no route without a band
  SetRoads(*far, 1, {Road({-104, -96}, {20, 20})});
  SetRoads(*far, 4, {Road({-104, -96}, {21, 21})});
  DrawRoads(*far, *far->Map2);
  EXPECT_EQ(ColourAt(*far, -100, 20), RGB(225, 120, 120));
  EXPECT_EQ(ColourAt(*far, -100, 21), SeaColour);
}

TEST(RoadDrawing, TwoVertexRecordAtEveryStepAndDamagedRecordEndsThePass) {
  auto s = MakeState(600);
  RoadRecord broken;  // never read
  SetRoads(*s, 2, {Road({-104, -96}, {19, 19}), broken, Road({-104, -96}, {21, 21})});
  // The unloaded record ends the class 2 pass, so the first road is drawn and the third is not.
  DrawRoads(*s, *s->Map2);
  EXPECT_EQ(ColourAt(*s, -100, 19), RGB(255, 180, 50));
  EXPECT_EQ(ColourAt(*s, -100, 21), SeaColour);
}

TEST(RoadDrawing, HugeTileNeverOverflowsTheBuffers) {
  auto s = MakeState(15000);
  std::vector<float> lon(250'000), lat(250'000, 20.f);
  // Vertices 4e-6 degrees apart span one degree east of -100.5.
  for (size_t i = 0; i < lon.size(); ++i) lon[i] = -100.5f + float(i) * 1e-6f * 4;
  SetRoads(*s, 5, {Road(lon, lat), Road(lon, lat)});
  EXPECT_TRUE(DrawRoadClassBatched(*s, 5, *s->Map2));
  EXPECT_TRUE(DrawRoadClassEach(*s, 5, *s->Map2));
}

TEST(RoadHitTest, FirstRoadWithinReachInClassOrder) {
  auto s = MakeState(30000);
  SetRoads(*s, 1, {Road({-101, -99}, {20.0020f, 20.0020f}, "57", "")});
  SetRoads(*s, 5, {Road({-101, -99}, {20, 20}, "", "Calle Cinco")});
  float fl = 0, fa = 0;
  // fl and fa receive the closest point on the road that is hit.
  RoadHit hit = FindNearestRoad(*s, -100, 20, fl, fa);
  // Class 1 at 60 twips wins over class 5 right under the point.
  EXPECT_EQ(hit.RoadClass, 1);
  // A road with only a number is named from that number, and Number then comes back empty.
  EXPECT_EQ(hit.Name, "Carretera 57");
  EXPECT_EQ(hit.Number, "");
  EXPECT_NEAR(fl, -100, 1e-4);
  EXPECT_NEAR(fa, 20.002, 1e-4);

  float ul = 7, ua = 7;
  RoadHit none = FindNearestRoad(*s, -100, 20.5f, ul, ua);
  EXPECT_EQ(none.RoadClass, 0);
  EXPECT_EQ(ul, 7);  // foot point untouched
}

TEST(RoadHitTest, ClassGatesAndTiles) {
  auto s = MakeState(600);
  SetRoads(*s, 4, {Road({-101, -99}, {20, 20}, "", "Cuatro")});
  float fl = 0, fa = 0;
  EXPECT_EQ(FindNearestRoad(*s, -100, 20, fl, fa).RoadClass, 0);  // class 4 only above 655
  // Raising the scale to 700 passes the class 4 gate without recentring the map.
  s->view.Scale = 700;
  EXPECT_EQ(FindNearestRoad(*s, -100, 20, fl, fa).Name, "Cuatro");
  // A road listed only by the neighbouring tile is not found from this tile.
  s->roads.tiles[4] = OneTile(s->grid, TileOfPoint(s->grid, -97, 20), 1);
  EXPECT_EQ(FindNearestRoad(*s, -100, 20, fl, fa).RoadClass, 0);
}

TEST(Ferries, EveryFerryIsClosedFirstAndLastIncluded) {
  auto s = MakeState(15000);
  SetRoads(*s, 9, {Road({-100, -99}, {20, 20}), Road({-98, -97}, {21, 21}), Road({-96, -95}, {19, 19})});
  std::vector<std::pair<double, double>> closed;
  int progress = 0;
  std::string caption;
  CloseFerries(
      *s, [&](double lon, double lat) { closed.emplace_back(lon, lat); },
      [&](int, int, int, const std::string& c) {
        ++progress;
        caption = c;
      });
  ASSERT_EQ(closed.size(), 3u);
  // Each ferry is closed at the midpoint of its first segment, here -99.5 for the first and -95.5
  // for the last.
  EXPECT_DOUBLE_EQ(closed[0].first, -99.5);
  EXPECT_DOUBLE_EQ(closed[2].first, -95.5);
  EXPECT_EQ(caption, "Cerrando ferrys...");
  // Three ferries report progress four times.
  EXPECT_EQ(progress, 4);

  SetRoads(*s, 9, {Road({-100, -99}, {20, 20})});
  closed.clear();
  // The progress callback can be left out.
  CloseFerries(*s, [&](double lon, double lat) { closed.emplace_back(lon, lat); });
  EXPECT_EQ(closed.size(), 1u);
}

TEST(NomNetwork, RoadsColouredByNomClass) {
  auto s = MakeState(1000);  // classes 1 to 3 in NOM-012 colours, not class 4
  SetRoads(*s, 1, {Road({-104, -96}, {20, 20}, "", "", 0), Road({-104, -96}, {21, 21}, "", "", 2)});
  SetRoads(*s, 4, {Road({-104, -96}, {19, 19}, "", "", 5)});
  DrawNomNetwork(*s, *s->Map2);
  // NOM class 0 draws grey and class 2 green.
  EXPECT_EQ(ColourAt(*s, -100, 20), RGB(150, 150, 150));
  EXPECT_EQ(ColourAt(*s, -100, 21), RGB(0, 145, 64));
  EXPECT_EQ(ColourAt(*s, -100, 19), SeaColour);
  // At scale 2000 class 4 is drawn too, in the colour of its NOM class 5.
  s->view.Scale = 2000;
  CenterMapAt(s->view, -100.f, 20.f, 2000, s->map);
  DrawNomNetwork(*s, *s->Map2);
  EXPECT_EQ(ColourAt(*s, -100, 19), RGB(217, 38, 28));
}

TEST(RoadLabels, ShieldsDrawnOncePerPlace) {
  auto s = MakeState(5000);  // below 11450: one candidate per road
  SetRoads(*s, 1, {Road({-100.1f, -99.9f}, {20, 20}, "57"), Road({-100.1f, -99.9f}, {20, 20}, "45")});
  DrawRoadNumbers(*s, 1, *s->Map2);
  // The first shield sits around its first vertex in view; the second is refused there.
  int32_t x = LonToMapX(s->view, -100.1), y = LatToMapY(s->view, 20) - 50;
  // The shield box is 150 twips wide, starting 75 twips left of the vertex.
  double cx = x - 75;
  EXPECT_EQ(s->Map2->Point(cx - 50, y + 75), RGB(200, 85, 85));  // left border
  EXPECT_EQ(s->Map2->Point(cx + 160, y + 150), kLand);          // fill
  // True means the box is already held, so a second shield there is refused.
  EXPECT_TRUE(ReserveLabelBox(*s, CLng(cx), y, CLng(cx + 150), y + 150));
}

TEST(RoadLabels, NamesAlongStraightRunsWithTheirOwnFont) {
  auto s = MakeState(150000);
  // Equal font counts before and after show that the name's font is released.
  int fonts = platform::gdi::LiveFontCount();
  SetRoads(*s, 1, {Road({-100.02f, -99.98f}, {20.f, 20.f}, "", "Autopista del Sol")});
  DrawRoadNames(*s, 1, *s->Map2);
  EXPECT_EQ(platform::gdi::LiveFontCount(), fonts);
  // The name claimed its line in Map3 from the middle of the first segment.
  int32_t y = LatToMapY(s->view, 20);
  EXPECT_TRUE(ReserveLabelLine(*s, LonToMapX(s->view, -100), y, LonToMapX(s->view, -99.995), y));
  // A bent road gets no name.
  auto b = MakeState(150000);
  std::vector<float> zl, za;  // a zigzag of 0.001-degree steps: every run breaks before it fits
  for (int i = 0; i < 30; ++i) {
    zl.push_back(-100.015f + 0.001f * float(i));
    za.push_back(20.f + (i % 2 ? 0.001f : 0.f));
  }
  SetRoads(*b, 1, {Road(zl, za, "", "Curva")});
  DrawRoadNames(*b, 1, *b->Map2);
  // No box along the zigzag is held, so no part of the name was placed.
  for (int i = 0; i + 1 < 30; ++i)
    EXPECT_FALSE(ReserveLabelBox(*b, LonToMapX(b->view, zl[i]), LatToMapY(b->view, za[i]) - 30,
                                 LonToMapX(b->view, zl[i]) + 30, LatToMapY(b->view, za[i])));
}

TEST(RoadLabels, Class8IconsReserveTheirBox) {
  auto s = MakeState(30000);
  SetRoads(*s, 8, {Road({-100.01f, -99.99f}, {20, 20}), Road({-100.01f, -99.99f}, {20, 20})});
  DrawClass8Icons(*s, *s->Map2);
  int32_t mx = LonToMapX(s->view, -100), my = LatToMapY(s->view, 20);
  // The icon holds a 100-twip box starting at the road's midpoint.
  EXPECT_TRUE(ReserveLabelBox(*s, mx, my, mx + 100, my + 100));
  EXPECT_EQ(s->Map2->Point(mx, my + 90), RGB(0, 150, 0));
}

TEST(RoadHitTest, ReachIsStrictAndLongSegmentsPassingNearAreHit) {
  auto s = MakeState(30000);
  // One long segment whose ends lie far on either side of the point.
  SetRoads(*s, 1, {Road({-103, -97}, {20.0033f, 20.0033f}, "", "Larga")});
  float fl = 0, fa = 0;
  EXPECT_EQ(FindNearestRoad(*s, -100, 20, fl, fa).Name, "Larga");  // 99 twips away
  s->roads.records[1][0].Lat = {20.0034f, 20.0034f};               // 102 twips away
  fl = 0;
  // Reach ends between 99 and 102 twips, so this road is no longer found.
  EXPECT_EQ(FindNearestRoad(*s, -100, 20, fl, fa).RoadClass, 0);
  // A diagonal segment whose box holds the point but which passes too far from it.
  s->roads.records[1][0].Lon = {-100.01f, -99.99f};
  s->roads.records[1][0].Lat = {19.99f, 20.01f};
  // This point is off the diagonal and misses; the next one lies on the diagonal and is hit.
  EXPECT_EQ(FindNearestRoad(*s, -100.005f, 20.005f, fl, fa).RoadClass, 0);
  EXPECT_EQ(FindNearestRoad(*s, -99.995f, 20.005f, fl, fa).Name, "Larga");
}
