// The map's one owner object: the view, the tile grid, every loaded layer, the paint buffers and
// the per-paint state. The application context holds one; every drawer, loader and hit test
// takes it (and the picture box it draws into) instead of reaching for globals.
#pragma once
#include <QImage>
#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/core/StepRunner.h"
#include "app/map/MapFiles.h"
#include "app/map/ViewTransform.h"
#include "platform/gdi/Gdi.h"
#include "platform/gdi/PictureBox.h"

namespace MapView {

using MapFiles::TileRange;
using platform::gdi::PictureBox;
using platform::gdi::POINTAPI;

struct TileGrid {
  int32_t N = 0;
  int32_t TileCount = 0;
  float MinLon = 0, MinLat = 0, MaxLon = 0, MaxLat = 0;
};

// Road classes 1 to 9 (index 0 unused).
struct RoadLayers {
  std::array<std::vector<MapFiles::RoadRecord>, 10> records;
  std::array<std::vector<TileRange>, 10> tiles;
};

struct CityLayers {
  std::vector<MapFiles::CityRecord> c31051, c31052, c31053, c31054;
  std::vector<TileRange> t31153, t31154;
  // An other name a town is known by, as the folder spells it, and its search key
  // (NormalizeSearchText).
  struct OtherName {
    std::string name;
    std::string key;
  };
  // The other names of each town, by layer and record; empty where the folder names none.
  std::array<std::vector<std::vector<OtherName>>, MapFiles::kTownLayers.size()> otherNames;
};

struct BaseMapLayers {
  std::vector<MapFiles::ShapeRecord> l31050, l31057, l31060, l31063, l31064, l31066, l31067, l31068, l31069, l31071;
  std::vector<MapFiles::NamedShapeRecord> l31055, l31056, l31061, l31062, l31065, l31070;
  std::vector<TileRange> t31155, t31156, t31157, t31160, t31161, t31162, t31165, t31166, t31167, t31168, t31169,
      t31170, t31171;
};

struct PoiLayers {
  std::vector<MapFiles::PoiRecord> p31602, p31603, p31605, p31606, p31607, p31608;
  std::vector<TileRange> t31702, t31703, t31705, t31706, t31707, t31708;
};

struct ContourTileState {
  int32_t Position = 0;
  int32_t Count = 0;
  int32_t First = 0;
  uint8_t Loaded = 0;
};

struct ContourLayer {
  std::vector<MapFiles::ContourRecord> ContourRecords{1};
  std::vector<ContourTileState> ContourTiles;
  std::filesystem::path recordFile;  // "31058.stp" of the install folder
};

// The map icons at their natural size (the main window's icon pictures).
struct MapIcons {
  QImage fuelMask, fuel;        // 195 x 210 twips
  QImage planeMask, plane;      // 240 x 240 twips
  QImage square;                // 165 x 165 twips
  QImage class8Mask, class8;    // 285 x 255 twips
};

// What the map reads of the rest of the program during a paint.
struct PaintOptions {
  bool showPoi = false;          // Config4
  bool showContours = false;     // Config7
  bool showStateBorders = false; // Config11
  int nomView = 0;               // value of the "Ver NOM-012" check box
  bool routeHeld = false;        // a calculated route is held
  std::function<void(int width, PictureBox& target)> drawRouteLine;  // the route subsystem's drawer
  std::function<void()> paintInfo;                                   // composes the visible map
  std::function<void()> countPaint;                                  // the paints usage counter
};

constexpr int32_t kLand = platform::gdi::RGB(250, 248, 236);
constexpr int32_t kNeighbourFill = platform::gdi::RGB(210, 210, 210);
constexpr int32_t kGreyOutline = platform::gdi::RGB(190, 190, 190);
constexpr int32_t SeaColour = platform::gdi::RGB(121, 187, 255);
constexpr int32_t kGreen = platform::gdi::RGB(205, 227, 162);
constexpr int32_t kGreenOutline = platform::gdi::RGB(196, 202, 164);

// Point buffers shared by the polyline drawers: entries from 1, allocated once.
constexpr int32_t kPointBufferSize = 100'000;

struct MapState {
  MapState();
  // Lays out the paint buffers for a visible map of this many pixels.
  void Resize(int widthPx, int heightPx);

  ViewTransform view;
  MapSize map;  // the visible map, twips
  TileGrid grid;
  int32_t TwipsPerPixelX = platform::gdi::kTwipsPerPixel;
  int32_t TwipsPerPixelY = platform::gdi::kTwipsPerPixel;
  std::vector<int32_t> VisibleTiles{0};
  int16_t VertexStep = 1;

  RoadLayers roads;
  CityLayers cities;
  BaseMapLayers base;
  PoiLayers poi;
  ContourLayer contours;
  MapIcons icons;
  PaintOptions options;

  std::unique_ptr<PictureBox> Map2;  // back buffer, twips
  std::unique_ptr<PictureBox> Map3;  // label occupancy, pixels
  std::unique_ptr<PictureBox> Map4;  // shield spacing occupancy, pixels

  // Shared scratch for the drawers (never reallocated during a paint).
  std::vector<POINTAPI> RoadPoints;
  std::vector<int32_t> RoadPolyCounts;
  std::vector<POINTAPI> ShapePoints;  // 200,000 entries for the base map

  StepRunner::StepLog* skipped = nullptr;  // where failed loading and drawing steps are recorded
  // Runs one loading or drawing step: a failing layer or label pass is skipped and the rest of
  // the map is still drawn.
  template <typename F>
  bool Step(const char* name, F&& f) {
    return StepRunner::RunStep(skipped, name, std::forward<F>(f));
  }
};

}  // namespace MapView
