// The four town layers: loading, labels by zoom band, the town under a point, and the town search.
#pragma once
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "app/map/MapState.h"

namespace RenderingCities {

// The four town layers and the other names their towns are known by
// (MapFiles::kTownOtherNamesFile; none without it).
void LoadCities(const std::filesystem::path& installFolder, MapView::MapState& s);
// The other names of the loaded towns, in place of those held: a line is taken only for a record
// that exists and bears the line's name.
void SetOtherNames(MapView::MapState& s, const std::vector<MapFiles::TownOtherNames>& towns);
// The records of a town layer and its tile index (nullptr when the layer is not tiled); layer
// counts from 0, as MapFiles::kTownLayers.
const std::vector<MapFiles::CityRecord>& TownRecords(const MapView::MapState& s, size_t layer);
const std::vector<MapFiles::TileRange>* TownTiles(const MapView::MapState& s, size_t layer);
// layer: 31051, 31052, 31053 or 31054.
void DrawCityLabels(MapView::MapState& s, int layer, MapView::PictureBox& target);
// Index of the first town of the layer within 100 twips of (x, y), or -1; on a hit x and y move
// onto the town and name and state are set.
int FindNearestCity(const MapView::MapState& s, int layer, int32_t& x, int32_t& y, std::string& name,
                    std::string& state);

// How a name answers the typed text, from the weakest: it holds it, begins with it, or is
// named so (NamedAs, or the same but for the joining words: TextHelpers::WithoutJoiningWords).
enum class NameMatch { None, Within, Begins, Exact };

// One row of the town search: the grid's columns 0 to 3 (4 to 6 are "De", "Vía", "Hasta").
struct CityRow {
  std::string Name;
  std::string State;
  std::string LonText;  // in the user's number format
  std::string LatText;
  float Lon = 0;
  float Lat = 0;
  int Layer = 0;      // 1 for 31051 to 4 for 31054
  size_t Record = 0;  // within its file
  NameMatch Match = NameMatch::None;  // the best of its name and its other names
  // The other name that answers the text better than the town's name does, as the folder
  // spells it (the first of the best); empty when its name answers best.
  std::string FoundAs;
};
struct CitySearch {
  std::vector<CityRow> rows;  // sorted ascending by state
  bool showLimitMessage = false;  // "Mostrando únicamente los primeros 1,000 resultados."
};
// True when a town's normalised name is the typed text, or that text after "Ciudad" ("Victoria"
// is Ciudad Victoria as much as the villages called Victoria).
bool NamedAs(const std::string& normalisedName, const std::string& key);
// key: already normalised search text. progress(max, value) is called every 100 records of a file.
// A town is found by its name or by any of its other names, one row a town, which shows its
// name. A name answers the text also where the two differ only by joining words: the same but
// for them is named so, and a name that begins with the text or holds it, leaving them out of
// both, begins with it or holds it ("Cuautla de Morelos" names Cuautla Morelos, "Pedro
// Colonias" is in San Pedro de las Colonias). The rows are the first 1,000 towns found, in file
// order, where the towns named as typed beyond them take the places of the last of those not
// named so: a common word's first thousand never hide the town it names, and the rows never
// pass 1,000.
CitySearch SearchCities(const MapView::MapState& s, const std::string& key,
                        const std::function<void(int max, int value)>& progress = {});

}  // namespace RenderingCities
