// A small map data folder written from code: a 4 x 4 grid over (-104, 18)-(-96, 22), with
// helpers to write each layer, and a MapState ready to draw into.
#pragma once
#include <QGuiApplication>

#include "app/map/MapFiles.h"
#include "app/map/MapIcons.h"
#include "app/map/MapState.h"
#include "app/map/MapTiles.h"
#include "tests/support/TestEnv.h"

namespace maptest {

using namespace MapView;
using MapFiles::RoadRecord;

inline QGuiApplication& GuiApp() {
  static int argc = 1;
  static char name[] = "test";
  static char* argv[] = {name, nullptr};
  static QGuiApplication app(argc, argv);
  return app;
}

inline TileGrid FixtureGrid() { return TileGrid{4, 16, -104.f, 18.f, -96.f, 22.f}; }

inline RoadRecord Road(std::vector<float> lon, std::vector<float> lat, std::string number = "", std::string name = "",
                       uint8_t nom = 0) {
  RoadRecord r;
  r.Lon = std::move(lon);
  r.Lat = std::move(lat);
  r.Number = std::move(number);
  r.Name = std::move(name);
  r.NomClass = nom;
  r.loaded = true;
  return r;
}

// Every tile lists records 0 to n - 1.
inline std::vector<TileRange> AllTiles(const TileGrid& g, size_t n) {
  return std::vector<TileRange>(static_cast<size_t>(g.TileCount) + 1, TileRange{0, static_cast<int32_t>(n) - 1});
}

// Only `tile` lists records 0 to n - 1.
inline std::vector<TileRange> OneTile(const TileGrid& g, int32_t tile, size_t n) {
  std::vector<TileRange> idx(static_cast<size_t>(g.TileCount) + 1, TileRange{0, -1});
  idx[static_cast<size_t>(tile)] = {0, static_cast<int32_t>(n) - 1};
  return idx;
}

inline void SetRoads(MapState& s, int c, std::vector<RoadRecord> recs) {
  s.roads.tiles[static_cast<size_t>(c)] = AllTiles(s.grid, recs.size());
  s.roads.records[static_cast<size_t>(c)] = std::move(recs);
}

// A state with the fixture grid, a 400 x 300 pixel map centred on (-100, 20) at `scale`.
inline std::unique_ptr<MapState> MakeState(double scale) {
  GuiApp();
  auto s = std::make_unique<MapState>();
  s->grid = FixtureGrid();
  for (int c = 1; c <= 9; ++c) s->roads.tiles[static_cast<size_t>(c)] = AllTiles(s->grid, 0);
  s->Resize(400, 300);
  s->icons = MakeMapIcons();
  CenterMapAt(s->view, -100.f, 20.f, scale, s->map);
  s->Map2->Clear(SeaColour);
  s->Map3->Clear(SeaColour);
  s->Map4->Clear(SeaColour);
  CollectVisibleTiles(*s, s->map);
  s->VertexStep = ComputeVertexStep(scale);
  return s;
}

// Colour of Map2 at a geographic point.
inline int32_t ColourAt(MapState& s, double lon, double lat) {
  return s.Map2->Point(LonToMapX(s.view, lon), LatToMapY(s.view, lat));
}

inline int32_t PixelColour(PictureBox& b, double twX, double twY) { return b.Point(twX, twY); }

}  // namespace maptest
