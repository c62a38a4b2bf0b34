// The road layers: loading, drawing by zoom band, road names and number shields, class-8 icons,
// the road hit test, the closing of ferries and the NOM-012 network view.
#pragma once
#include <filesystem>
#include <functional>
#include <string>

#include "app/map/MapState.h"

namespace RenderingRoads {

using MapView::MapState;
using MapView::PictureBox;

// Reads the counts, the nine tile indexes and the nine geometry files of the data folder.
// `progressStep` is called once between class 4 and the others.
void LoadRoads(const std::filesystem::path& dataFolder, MapState& s, const std::function<void()>& progressStep = {});

// One pen pass of the road table: colour, width, per-tile (batched) or per-record drawer.
struct RoadPass {
  int32_t colour;
  int width;
  bool batched;
};
// The passes of a class in a band, in drawing order (empty when the class is not drawn).
std::vector<RoadPass> RoadPasses(int roadClass, int band);
// Route width of a band (pixels).
int RouteWidth(int band);

void DrawRoads(MapState& s, PictureBox& target);
bool DrawRoadClassBatched(MapState& s, int roadClass, PictureBox& target);
bool DrawRoadClassEach(MapState& s, int roadClass, PictureBox& target);

void DrawRoadNumbers(MapState& s, int roadClass, PictureBox& target);
void DrawRoadNames(MapState& s, int roadClass, PictureBox& target);
void DrawClass8Icons(MapState& s, PictureBox& target);

struct RoadHit {
  std::string Name;
  int16_t RoadClass = 0;
  std::string Number;
  std::string Place;
  uint8_t NomClass = 0;
};
RoadHit FindNearestRoad(MapState& s, float lon, float lat, float& footLon, float& footLat);

// Closes every ferry of class 9 through closeLinkAtPoint (lon, lat), reporting progress as
// (min, max, value, caption) and letting events through every fifth ferry.
void CloseFerries(MapState& s, const std::function<void(double lon, double lat)>& closeLinkAtPoint,
                  const std::function<void(int, int, int, const std::string&)>& showProgress = {},
                  const std::function<void()>& doEvents = {});

void DrawNomNetwork(MapState& s, PictureBox& target);

}  // namespace RenderingRoads
