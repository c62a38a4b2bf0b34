#include "tools/databuild/DataMex2Builder.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iomanip>
#include <map>
#include <sstream>

#include "app/core/DataVersion.h"
#include "app/core/RecordIO.h"
#include "app/core/NomTable.h"
#include "app/map/MapFiles.h"
#include "app/places/ZipCodeFile.h"
#include "app/vehicles/MyVehicles.h"
#include "platform/files/ReplaceFile.h"
#include "platform/text/Cp1252.h"
#include "tools/databuild/Contours.h"
#include "tools/databuild/CountryLand.h"
#include "tools/databuild/KeptNetwork.h"
#include "tools/databuild/LandMask.h"
#include "tools/databuild/OsmReader.h"
#include "tools/databuild/PointInputs.h"
#include "tools/databuild/PostalPlaces.h"
#include "tools/databuild/TownRank.h"
#include "tools/databuild/Towns.h"
#include "tools/databuild/TrunkNetwork.h"
#include "tools/databuild/VectorReader.h"
#ifdef TRAMANTA_HAVE_NETWRITER
#include "engine/netwriter/NetworkGraph.h"
#endif

namespace databuild {

namespace fs = std::filesystem;

std::string RoadAttributeText(const RoadAttr& a) {
  std::string t = a.name;
  t += "||" + std::to_string(a.category);
  t += "||" + std::string(NomTypeText(a.nom));
  t += "||" + std::to_string(a.tollBooth);
  t += "||" + std::to_string(a.kind);
  t += "||0";
  t += "||" + a.number;
  t += "||0";
  return t;
}

uint16_t AttributeWord(const RoadAttr& a, OneWay ow) {
  uint16_t w = static_cast<uint16_t>(std::clamp<int>(a.speedClass, 1, 5));
  if (a.toll) w |= 0x20;                          // mode 1: avoid tolls
  if (a.truckForbidden) w |= 0x40;                // mode 2: trucks
  if (a.toll || a.truckForbidden) w |= 0x80;      // mode 3: both
  if (ow == OneWay::Forward) w |= 0x200;          // against the digitised direction forbidden
  if (ow == OneWay::Backward) w |= 0x400;         // along it forbidden
  if (a.roundabout) w |= 0x800;
  return w;
}

int32_t TileOf(const TileGridBox& g, double lonIn, double latIn) {
  const double dLon = (static_cast<double>(g.maxLon) - g.minLon) / g.n;
  const double dLat = (static_cast<double>(g.maxLat) - g.minLat) / g.n;
  double lon = static_cast<float>(lonIn), lat = static_cast<float>(latIn);
  if (lon < g.minLon) lon = g.minLon + dLon / 2;
  if (lon > g.maxLon) lon = g.maxLon - dLon / 2;
  if (lat > g.maxLat) lat = g.maxLat - dLat / 2;
  if (lat < g.minLat) lat = g.minLat + dLat / 2;
  const auto col = static_cast<int64_t>(std::floor((lon - g.minLon) / dLon));
  const auto row = static_cast<int64_t>(std::floor((lat - g.minLat) / dLat));
  int64_t t = row * g.n + col + 1;
  if (t > static_cast<int64_t>(g.n) * g.n) t = static_cast<int64_t>(g.n) * g.n;
  if (t < 1) t = 1;
  return static_cast<int32_t>(t);
}

namespace {

struct Writer {
  fs::path folder;
  BuildReport& report;
  std::ostream& log;
  template <typename F>
  void file(const std::string& name, F&& write) {
    try {
      write(folder / name);
    } catch (const std::exception& e) {
      // A folder without one of its files is no data folder: the build fails.
      throw OutputError("cannot write " + (folder / name).string() + ": " + e.what());
    }
    wrote({name});
  }
  // Files a writer of its own put into the folder.
  void wrote(const std::vector<std::string>& names) {
    report.written.insert(report.written.end(), names.begin(), names.end());
    report.owned.insert(report.owned.end(), names.begin(), names.end());
  }
  // Files left out for want of their input are still the build's: a rebuild never keeps the
  // previous build's copies of them.
  void leftOut(const std::vector<std::string>& names, const std::string& why) {
    report.notWritten.push_back(why);
    report.owned.insert(report.owned.end(), names.begin(), names.end());
  }
};

const std::vector<std::string> kNetworkFiles = {"node.bin",      "link.bin",       "coord.bin",
                                               "dist.bin",      "coord3.bin",     "spatialindex.bin",
                                               "attribute.bin", "roadname01.bin", "roadnumber01.bin"};
const std::vector<std::string> kContourFiles = {"31058.stp", "31158.stp", "31258.stp"};

uint8_t NomByte(NomType t) { return static_cast<uint8_t>(t); }

// Cuts a polyline into pieces that each lie in one tile, adding points on long segments so that a
// piece never jumps over a tile.
std::vector<std::pair<int32_t, std::vector<LonLat>>> SplitByTile(const TileGridBox& g, const std::vector<LonLat>& pts) {
  const double step = std::min((g.maxLon - g.minLon) / g.n, (g.maxLat - g.minLat) / g.n) / 4;
  const std::vector<LonLat> dense = Densified(pts, step);
  std::vector<std::pair<int32_t, std::vector<LonLat>>> out;
  int32_t cur = -1;
  for (size_t i = 0; i < dense.size(); ++i) {
    const int32_t t = TileOf(g, dense[i].lon, dense[i].lat);
    if (t != cur) {
      if (!out.empty()) out.back().second.push_back(dense[i]);  // pieces meet
      out.push_back({t, {}});
      cur = t;
    }
    out.back().second.push_back(dense[i]);
  }
  // A piece holding its first vertex only (the last vertex entering a new tile) is folded back.
  if (out.size() > 1 && out.back().second.size() < 2) out.pop_back();
  return out;
}

template <typename Rec>
void SortByTile(std::vector<std::pair<int32_t, Rec>>& recs) {
  std::stable_sort(recs.begin(), recs.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
}

template <typename Rec>
std::vector<MapFiles::TileRange> IndexOf(const std::vector<std::pair<int32_t, Rec>>& recs, int32_t tileCount) {
  std::vector<int32_t> tiles;
  tiles.reserve(recs.size());
  for (const auto& r : recs) tiles.push_back(r.first);
  return MapFiles::TileIndexFromSortedTiles(tiles, tileCount);
}

// The tiles a box covers.
std::vector<int32_t> TilesOfBox(const TileGridBox& g, const std::vector<LonLat>& pts) {
  double x0 = 1e9, y0 = 1e9, x1 = -1e9, y1 = -1e9;
  for (const LonLat& p : pts) {
    x0 = std::min(x0, p.lon), x1 = std::max(x1, p.lon), y0 = std::min(y0, p.lat), y1 = std::max(y1, p.lat);
  }
  const int32_t sw = TileOf(g, x0, y0), ne = TileOf(g, x1, y1);
  const int32_t c0 = (sw - 1) % g.n, r0 = (sw - 1) / g.n, c1 = (ne - 1) % g.n, r1 = (ne - 1) / g.n;
  std::vector<int32_t> out;
  for (int32_t r = r0; r <= r1; ++r)
    for (int32_t c = c0; c <= c1; ++c) out.push_back(r * g.n + c + 1);
  return out;
}

void ToArrays(const std::vector<LonLat>& pts, std::vector<float>& lon, std::vector<float>& lat) {
  lon.clear();
  lat.clear();
  for (const LonLat& p : pts) {
    lon.push_back(static_cast<float>(p.lon));
    lat.push_back(static_cast<float>(p.lat));
  }
}

std::vector<LonLat> Closed(std::vector<LonLat> ring) {
  if (!ring.empty() && !(ring.front() == ring.back())) ring.push_back(ring.front());
  return ring;
}

void WriteShapeRecords(Writer& w, const TileGridBox& g, int number, bool tiled,
                       std::vector<std::pair<int32_t, MapFiles::ShapeRecord>>& recs) {
  SortByTile(recs);
  std::vector<MapFiles::ShapeRecord> out;
  for (auto& r : recs) out.push_back(std::move(r.second));
  w.file(std::to_string(number) + ".stp", [&](const fs::path& p) { MapFiles::WriteShapeFile(p, out); });
  if (tiled)
    w.file(std::to_string(number + 100) + ".stp",
           [&](const fs::path& p) { MapFiles::WriteTileIndex(p, IndexOf(recs, g.n * g.n)); });
}

// A base-map layer: untiled, or tiled with every record listed in each tile its box covers.
void WriteShapeLayer(Writer& w, const TileGridBox& g, int number, bool tiled, const std::vector<std::vector<LonLat>>& parts) {
  std::vector<std::pair<int32_t, MapFiles::ShapeRecord>> recs;
  for (const auto& part : parts) {
    if (part.empty()) continue;
    MapFiles::ShapeRecord r;
    ToArrays(part, r.Lon, r.Lat);
    if (tiled)
      for (int32_t t : TilesOfBox(g, part)) recs.push_back({t, r});
    else
      recs.push_back({0, r});
  }
  WriteShapeRecords(w, g, number, tiled, recs);
}

// A tiled line layer with every line cut into pieces that each lie in one tile.
void WriteLinesByTile(Writer& w, const TileGridBox& g, int number, const std::vector<std::vector<LonLat>>& lines) {
  std::vector<std::pair<int32_t, MapFiles::ShapeRecord>> recs;
  for (const auto& line : lines)
    for (auto& [tile, pts] : SplitByTile(g, line)) {
      if (pts.size() < 2) continue;
      MapFiles::ShapeRecord r;
      ToArrays(pts, r.Lon, r.Lat);
      recs.push_back({tile, std::move(r)});
    }
  WriteShapeRecords(w, g, number, true, recs);
}

struct NamedPart {
  std::vector<LonLat> pts;
  LonLat label;
  std::string name;
};

void WriteNamedLayer(Writer& w, const TileGridBox& g, int number, const std::vector<NamedPart>& parts) {
  std::vector<std::pair<int32_t, MapFiles::NamedShapeRecord>> recs;
  for (const NamedPart& part : parts) {
    if (part.pts.empty()) continue;
    MapFiles::NamedShapeRecord r;
    ToArrays(part.pts, r.Lon, r.Lat);
    r.LabelLon = static_cast<float>(part.label.lon);
    r.LabelLat = static_cast<float>(part.label.lat);
    r.Name = part.name;
    for (int32_t t : TilesOfBox(g, part.pts)) recs.push_back({t, r});
  }
  SortByTile(recs);
  std::vector<MapFiles::NamedShapeRecord> out;
  for (auto& r : recs) out.push_back(std::move(r.second));
  w.file(std::to_string(number) + ".stp", [&](const fs::path& p) { MapFiles::WriteNamedShapeFile(p, out); });
  w.file(std::to_string(number + 100) + ".stp",
         [&](const fs::path& p) { MapFiles::WriteTileIndex(p, IndexOf(recs, g.n * g.n)); });
}

// Features of an optional input: none when the file is absent.
std::vector<VectorFeature> Optional(const fs::path& p) {
  return fs::exists(p) ? ReadVectorFile(p) : std::vector<VectorFeature>{};
}

std::vector<Ring> OptionalRings(const fs::path& p) {
  return fs::exists(p) ? ReadRings(p) : std::vector<Ring>{};
}

LonLat Centroid(const std::vector<LonLat>& pts) {
  double x = 0, y = 0;
  for (const LonLat& p : pts) x += p.lon, y += p.lat;
  return pts.empty() ? LonLat{} : LonLat{x / pts.size(), y / pts.size()};
}

void WritePoiLayer(Writer& w, const TileGridBox& g, int number, bool extended, const std::vector<std::pair<LonLat, std::string>>& pts) {
  std::vector<std::pair<int32_t, MapFiles::PoiRecord>> recs;
  for (const auto& [p, name] : pts) {
    MapFiles::PoiRecord r;
    r.Lon = static_cast<float>(p.lon);
    r.Lat = static_cast<float>(p.lat);
    r.Name = name;
    recs.push_back({TileOf(g, p.lon, p.lat), r});
  }
  SortByTile(recs);
  std::vector<MapFiles::PoiRecord> out;
  for (auto& r : recs) out.push_back(std::move(r.second));
  w.file(std::to_string(number) + ".stp", [&](const fs::path& p) { MapFiles::WritePoiFile(p, extended, out); });
  w.file(std::to_string(number + 100) + ".stp",
         [&](const fs::path& p) { MapFiles::WriteTileIndex(p, IndexOf(recs, g.n * g.n)); });
}

}  // namespace

BuildReport BuildDataMex2(const BuildOptions& opt, const fs::path& folder, std::ostream& log) {
  BuildReport report;
  fs::create_directories(folder);
  Writer w{folder, report, log};
  const fs::path ne = opt.sharedData / "naturalearth";
  const TileGridBox grid;

  // Towns: GeoNames, else Natural Earth's places; Spanish names, one entry per place (the names
  // also go into the road names).
  const fs::path nePlacesFile = ne / "ne_10m_populated_places.mx.geojson";
  std::vector<Town> towns = ReadBuildTowns(opt.townsFile, nePlacesFile, log, &report.fallbackTowns);
  // Which towns the folder was built from, for the run command's note: the builder alone decides
  // whether a towns file can be used.
  w.file(kTownsSourceFile, [&](const fs::path& p) {
    RecordIO::WriteFileAtomic(p, report.fallbackTowns ? "naturalearth\n" : "geonames\n");
  });
  const std::vector<NaturalEarthPlace> nePlaces =
      fs::exists(nePlacesFile) ? ReadNaturalEarthPlaces(nePlacesFile) : std::vector<NaturalEarthPlace>{};
  ApplySpanishNames(towns, nePlaces);
  const size_t listed = towns.size();
  DropDuplicateTowns(towns);
  if (towns.size() < listed) log << "towns: " << listed - towns.size() << " listed twice, kept once\n";
  report.towns = towns.size();

  std::vector<Ring> landRings = OptionalRings(ne / "ne_10m_land.mx.geojson");
  if (landRings.empty() && !opt.outlineFile.empty() && fs::exists(opt.outlineFile)) {
    for (VectorFeature& f : ReadVectorFile(opt.outlineFile))
      if (f.prop("name") == "Mexico")
        for (auto& part : f.parts) landRings.push_back(std::move(part));
    log << "land: Natural Earth not found; using the world-atlas outline of Mexico\n";
  }
  if (landRings.empty()) throw InputError("no land outline: neither Natural Earth land nor a world-atlas outline found");
  // Read once: their rings keep the land mask's water, their names go on the map.
  const std::vector<VectorFeature> lakeFeatures = Optional(ne / "ne_10m_lakes.mx.geojson");
  const std::vector<Ring> lakeRings = RingsOf(lakeFeatures);
  // The country's land from its states; the synthetic roads and the airports keep to it.
  const std::vector<VectorFeature> stateFeatures = Optional(ne / "ne_10m_admin_1_states.mx.geojson");
  std::vector<std::vector<Ring>> stateRings;
  std::vector<NamedPart> states;
  for (const VectorFeature& f : stateFeatures) {
    if (f.prop("iso_a2") != "MX") continue;
    stateRings.push_back(f.parts);
    for (const auto& ring : f.parts) states.push_back({Closed(ring), Centroid(ring), f.prop("name")});
  }
  CountryLand countryLand;
  if (!stateRings.empty()) countryLand = BuildCountryLand(stateRings, landRings);
  const LandMask land(countryLand.country.empty() ? landRings : countryLand.country, lakeRings);

  // Roads.
  RoadGraph graph;
  std::vector<NamedPoint> tollBooths;
  std::vector<NetworkPlace> townNodes;  // the towns the network must keep
  if (!opt.osmFile.empty() || !opt.roadsFile.empty()) {
    JunctionBuilder jb;
    const RoadReadStats st =
        !opt.osmFile.empty() ? ReadOsmRoads(opt.osmFile, jb, &tollBooths) : ReadVectorRoads(opt.roadsFile, jb);
    log << "roads: " << st.ways << " ways kept, " << st.skipped << " not drivable\n";
    jb.build(graph);
  } else {
    report.syntheticRoads = true;
    TrunkNetwork trunk = BuildTrunkNetwork(towns, land);
    log << "roads: synthetic trunk network over " << trunk.towns.size() << " towns ("
        << trunk.droppedTowns << " left out)\n";
    const fs::path gdl = opt.sharedData / "roads-gdl" / "roads_osm.shp";
    if (fs::exists(gdl)) {
      JunctionBuilder jb;
      ReadVectorRoads(gdl, jb);
      RoadGraph streets;
      jb.build(streets);
      const StreetJoin joined = JoinStreetNetwork(trunk, streets, towns);
      log << "roads: Guadalajara streets joined by " << joined.joinedLinks << " trunk links and "
          << joined.accessLinks << " town accesses; " << joined.droppedNodes
          << " street nodes cut off by one-ways left out\n";
    }
    graph = std::move(trunk.graph);
    for (const TrunkTown& t : trunk.towns) townNodes.push_back({t.node, towns[t.town].name});
  }
  {
    // Every place must reach every other: what one-ways or a lone link cut off is left out, but
    // never a town of the synthetic network.
    const KeptNetwork kept = KeepConnectedNetwork(graph, townNodes, log);
    report.stronglyConnectedShare = kept.share;
  }
  // After the network's own refusal, which names the towns its roads leave out: towns it keeps
  // that still leave a state without a town (a towns file of one place joined to the Guadalajara
  // streets) never stand in for the country either.
  RequireTownsInEveryState(towns);
  report.nodes = graph.nodes.size();
  report.links = graph.links.size();
  log << "network: " << report.nodes << " nodes, " << report.links << " links\n";

  // Engine network.
#ifdef TRAMANTA_HAVE_NETWRITER
  {
    kvnet::TNetworkGraph ng;
    ng.Reserve(graph.nodes.size(), graph.links.size(), 0);
    for (const LonLat& p : graph.nodes) ng.AddNode(p.lon, p.lat);
    std::vector<std::string> texts(graph.attrs.size());
    for (size_t a = 0; a < graph.attrs.size(); ++a)
      texts[a] = platform::text::Utf8ToCp1252(RoadAttributeText(graph.attrs[a]));
    std::vector<kvnet::TFloatPoint> shape;
    for (const RoadLink& l : graph.links) {
      shape.clear();
      for (size_t i = 1; i + 1 < l.pts.size(); ++i)
        shape.push_back({static_cast<float>(l.pts[i].lon), static_cast<float>(l.pts[i].lat)});
      // A negative length lets the writer measure the points it stores with the engine's own
      // formula; the engine rejects links without length.
      const float km = l.km() > 0 ? -1.0f : 0.001f;
      ng.AddLink(static_cast<int32_t>(l.from) + 1, static_cast<int32_t>(l.to) + 1, km,
                 AttributeWord(graph.attrs[l.attr], l.oneway), shape, texts[l.attr]);
    }
    kvnet::TNetWriteOptions wo;
    wo.EncryptionKey = opt.networkKey;
    wo.Coordsys = "CoordSys Earth Projection 1, 104";
    const int32_t rc = kvnet::WriteNetwork(ng, folder.string(), wo);
    if (rc == 0) {
      w.wrote(kNetworkFiles);
    } else {
      throw OutputError("cannot write the network files into " + folder.string() + ": writer returned " +
                        std::to_string(rc));
    }
  }
#else
  w.leftOut(kNetworkFiles, "network files: no network writer in this build");
#endif

  // Map roads by class, cut by tile.
  {
    std::array<std::vector<std::pair<int32_t, MapFiles::RoadRecord>>, 9> byClass;
    for (const RoadLink& l : graph.links) {
      const RoadAttr& a = graph.attrs[l.attr];
      const int c = std::clamp<int>(a.mapClass, 1, 9);
      for (auto& [tile, pts] : SplitByTile(grid, l.pts)) {
        if (pts.size() < 2) continue;
        MapFiles::RoadRecord r;
        ToArrays(pts, r.Lon, r.Lat);
        r.NomClass = NomByte(a.nom);
        r.Number = a.number;
        r.Name = a.name;
        byClass[static_cast<size_t>(c - 1)].push_back({tile, std::move(r)});
      }
    }
    // Toll booths: a short record each, for the class-8 icon at the middle of its first segment.
    for (const NamedPoint& b : tollBooths) {
      MapFiles::RoadRecord r;
      ToArrays({{b.pos.lon - 0.0002, b.pos.lat}, {b.pos.lon + 0.0002, b.pos.lat}}, r.Lon, r.Lat);
      r.Name = b.name.empty() ? "Caseta" : "Caseta " + b.name;
      byClass[7].push_back({TileOf(grid, b.pos.lon, b.pos.lat), std::move(r)});
    }
    if (!tollBooths.empty()) log << "toll booths: " << tollBooths.size() << "\n";
    std::array<int32_t, 9> counts{};
    for (int c = 1; c <= 9; ++c) {
      auto& recs = byClass[static_cast<size_t>(c - 1)];
      SortByTile(recs);
      counts[static_cast<size_t>(c - 1)] = static_cast<int32_t>(recs.size()) - 1;
      std::vector<MapFiles::RoadRecord> out;
      for (auto& r : recs) out.push_back(std::move(r.second));
      w.file(std::to_string(31000 + c) + ".stp", [&](const fs::path& p) { MapFiles::WriteRoadFile(p, out); });
      w.file(std::to_string(31100 + c) + ".stp",
             [&](const fs::path& p) { MapFiles::WriteTileIndex(p, IndexOf(recs, grid.n * grid.n)); });
    }
    w.file("31220.stp", [&](const fs::path& p) { MapFiles::WriteRoadCounts(p, counts); });
  }

  // Tile grid.
  w.file("31302.stp", [&](const fs::path& p) {
    MapFiles::TileGridFile t;
    t.N = grid.n;
    t.MaxLon = grid.maxLon;
    t.MaxLat = grid.maxLat;
    t.MinLon = grid.minLon;
    t.MinLat = grid.minLat;
    MapFiles::WriteTileGridFile(p, t);
  });

  // Towns in four layers: capitals and the largest cities, cities, towns, villages; each ordered
  // as its descriptor says (the places that claim their labels first come first).
  {
    const std::vector<TownRank> ranks = RankTowns(towns, nePlaces);
    std::vector<size_t> sorted(towns.size());
    for (size_t i = 0; i < sorted.size(); ++i) sorted[i] = i;
    std::stable_sort(sorted.begin(), sorted.end(), [&](size_t a, size_t b) {
      return RanksBefore(ranks[a], towns[a].id, ranks[b], towns[b].id);
    });
    // Each record with its town, whose other names go beside the layers.
    using Placed = std::pair<MapFiles::CityRecord, size_t>;
    std::array<std::vector<std::pair<int32_t, Placed>>, MapFiles::kTownLayers.size()> layers;
    for (size_t i : sorted) {
      const Town& t = towns[i];
      const int rank = ranks[i].layer;
      const size_t l = rank >= 1 && rank <= int(layers.size()) ? size_t(rank - 1) : layers.size() - 1;
      layers[l].push_back(
          {TileOf(grid, t.pos.lon, t.pos.lat),
           {{static_cast<float>(t.pos.lon), static_cast<float>(t.pos.lat), t.name, StateName(t.stateCode)}, i}});
    }
    std::vector<MapFiles::TownOtherNames> otherNames;
    for (size_t l = 0; l < layers.size(); ++l) {
      const MapFiles::TownLayer& d = MapFiles::kTownLayers[l];
      auto& recs = layers[l];
      switch (d.order) {
        case MapFiles::TownOrder::LargestLast: std::reverse(recs.begin(), recs.end()); break;
        case MapFiles::TownOrder::LargestFirst: break;
        case MapFiles::TownOrder::ByTile: SortByTile(recs); break;
      }
      std::vector<MapFiles::CityRecord> out;
      for (const auto& [tile, placed] : recs) {
        // Named as the town file reads back, so that the program takes the line for this record.
        if (std::vector<std::string> others = OtherNamesInUse(towns[placed.second]); !others.empty())
          otherNames.push_back({d.file, out.size(),
                                platform::text::Cp1252ToUtf8(platform::text::Utf8ToCp1252(placed.first.Name)),
                                std::move(others)});
        out.push_back(placed.first);
      }
      w.file(std::to_string(d.file) + ".stp", [&](const fs::path& p) { MapFiles::WriteCityFile(p, out); });
      if (d.tileIndexFile != 0)
        w.file(std::to_string(d.tileIndexFile) + ".stp",
               [&](const fs::path& p) { MapFiles::WriteTileIndex(p, IndexOf(recs, grid.n * grid.n)); });
    }
    // Written even empty (Natural Earth's towns have none): no older list stays beside these towns.
    w.file(MapFiles::kTownOtherNamesFile, [&](const fs::path& p) { MapFiles::WriteTownOtherNames(p, otherNames); });
  }

  // Base map from Natural Earth: the country's land from its states, the neighbours from the rest
  // of the land outline.
  {
    std::vector<NamedPart> lakes;
    std::vector<std::vector<LonLat>> country, neighbours, stateLines, nationalBorder;
    if (!countryLand.country.empty()) {
      country = std::move(countryLand.country);
      neighbours = std::move(countryLand.neighbours);
      stateLines = std::move(countryLand.stateBorders);
      nationalBorder = std::move(countryLand.nationalBorder);
      stateLines.insert(stateLines.end(), nationalBorder.begin(), nationalBorder.end());
    } else {
      // Without the states the land outline is all there is (the world-atlas outline of the
      // country, or Natural Earth's land), and the neighbours come from world-atlas.
      for (const Ring& r : landRings) country.push_back(Closed(r));
      if (!opt.outlineFile.empty() && fs::exists(opt.outlineFile))
        for (VectorFeature& f : ReadVectorFile(opt.outlineFile)) {
          const std::string name = f.prop("name");
          if (name != "United States of America" && name != "Guatemala" && name != "Belize" &&
              name != "Honduras" && name != "El Salvador")
            continue;
          for (auto& part : f.parts) {
            bool near = false;  // parts far outside the map (Alaska, Hawaii) are left out
            for (const LonLat& p : part) near |= p.lon > -125 && p.lon < -80 && p.lat > 10 && p.lat < 40;
            if (near) neighbours.push_back(std::move(part));
          }
        }
    }
    // The land is drawn with every k-th vertex at small scales: close vertices keep that outline
    // near the border, where the neighbours' grey would show through a cut corner.
    std::vector<std::vector<LonLat>> denseCountry;
    for (const auto& r : country) denseCountry.push_back(Densified(r, 0.005));
    WriteShapeLayer(w, grid, 31050, false, denseCountry);
    WriteShapeLayer(w, grid, 31064, false, country);
    WriteShapeLayer(w, grid, 31063, false, neighbours);
    WriteNamedLayer(w, grid, 31065, states);
    WriteLinesByTile(w, grid, 31067, stateLines);
    for (const VectorFeature& f : lakeFeatures)
      for (const auto& ring : f.parts) lakes.push_back({Closed(ring), Centroid(ring), f.prop("name")});
    WriteNamedLayer(w, grid, 31061, lakes);
    WriteNamedLayer(w, grid, 31071, {});
    // National borders: the country's own from its state outlines (so that the line and the land
    // agree), the others between neighbouring countries from Natural Earth. Thinned when drawn,
    // like the land, so with as close vertices.
    std::vector<std::vector<LonLat>> borders, rivers;
    for (const auto& line : nationalBorder) borders.push_back(Densified(line, 0.005));
    for (VectorFeature& f : Optional(ne / "ne_10m_admin_0_boundary_lines_land.mx.geojson"))
      if (nationalBorder.empty() || (f.prop("adm0_a3_l") != "MEX" && f.prop("adm0_a3_r") != "MEX"))
        for (auto& part : f.parts) borders.push_back(std::move(part));
    WriteShapeLayer(w, grid, 31060, true, borders);
    const std::vector<VectorFeature> riverFeatures = Optional(ne / "ne_10m_rivers_lake_centerlines.mx.geojson");
    for (const VectorFeature& f : riverFeatures) rivers.insert(rivers.end(), f.parts.begin(), f.parts.end());
    WriteShapeLayer(w, grid, 31066, true, rivers);
    for (int layer : {31057, 31068, 31069}) WriteShapeLayer(w, grid, layer, true, {});
    // Water names: lakes at their middle, rivers at their middle vertex (geometry not drawn).
    std::vector<NamedPart> waterNames;
    for (const NamedPart& l : lakes)
      if (!l.name.empty()) waterNames.push_back({{l.label}, l.label, l.name});
    for (const VectorFeature& f : riverFeatures) {
      if (f.prop("name").empty() || f.parts.empty() || f.parts[0].empty()) continue;
      const LonLat mid = f.parts[0][f.parts[0].size() / 2];
      waterNames.push_back({{mid}, mid, f.prop("name")});
    }
    WriteNamedLayer(w, grid, 31070, waterNames);
    for (int layer : {31055, 31056, 31062}) WriteNamedLayer(w, grid, layer, {});
  }

  // Points of interest: fuel stations, airports, ports.
  {
    std::vector<std::pair<LonLat, std::string>> fuel, airports, ports;
    const fs::path cre = opt.sharedData / "poi" / "cre_places.xml";
    if (fs::exists(cre)) {
      PolygonMask country;
      {
        std::vector<Ring> rings;
        for (const std::vector<Ring>& parts : stateRings) rings.insert(rings.end(), parts.begin(), parts.end());
        country = PolygonMask(rings.empty() ? landRings : rings);
      }
      for (const FuelStation& s : ReadFuelStations(cre))
        if (country.contains(s.pos)) fuel.push_back({s.pos, s.name});
      log << "fuel stations: " << fuel.size() << " inside the country\n";
    }
    report.fuelStations = fuel.size();
    // The country's airports: those with a Mexican ICAO code (MM…), which also keeps Tijuana's,
    // right on the border; without a code, those on the country's land.
    for (const VectorFeature& f : Optional(ne / "ne_10m_airports.mx.geojson")) {
      if (f.parts.empty()) continue;
      const std::string code = f.prop("gps_code");
      if (code.empty() ? land.onLand(f.parts[0][0]) : code.rfind("MM", 0) == 0)
        airports.push_back({f.parts[0][0], AirportName(f.prop("name"))});
    }
    for (const VectorFeature& f : Optional(ne / "ne_10m_ports.mx.geojson"))
      if (!f.parts.empty()) ports.push_back({f.parts[0][0], "Puerto " + f.prop("name")});
    WritePoiLayer(w, grid, 31602, false, fuel);
    WritePoiLayer(w, grid, 31603, false, ports);
    WritePoiLayer(w, grid, 31605, false, airports);
    WritePoiLayer(w, grid, 31606, false, {});
    WritePoiLayer(w, grid, 31607, false, {});
    WritePoiLayer(w, grid, 31608, true, {});
  }

  // Elevation contours.
  {
    const fs::path etopo = opt.sharedData / "elevation" / "etopo5_mexico.i16";
    if (fs::exists(etopo)) {
      const ElevationGrid eg = ReadElevationGrid(etopo);
      std::vector<ContourLine> lines = TraceContours(eg, {200, 500, 1000, 1500, 2000, 2500, 3000, 3500, 4000, 5000});
      std::map<int32_t, std::vector<MapFiles::ContourRecord>> byTile;
      for (const ContourLine& c : lines)
        for (auto& [tile, pts] : SplitByTile(grid, c.pts)) {
          MapFiles::ContourRecord r;
          ToArrays(pts, r.Lon, r.Lat);
          r.Elevation = static_cast<int16_t>(c.elevation);
          byTile[tile].push_back(std::move(r));
          ++report.contours;
        }
      std::vector<MapFiles::ContourTile> tiles;
      for (auto& [t, recs] : byTile) tiles.push_back({t, std::move(recs)});
      try {
        MapFiles::WriteContourFiles(folder, tiles);
      } catch (const std::exception& e) {
        throw OutputError("cannot write the contour files into " + folder.string() + ": " + e.what());
      }
      w.wrote(kContourFiles);
    } else {
      w.leftOut(kContourFiles, "contours: no elevation grid in the shared data");
    }
  }

  // Postal codes.
  {
    const fs::path zip = opt.sharedData / "postal" / "geonames-postal-MX.zip";
    if (fs::exists(zip)) {
      size_t badRows = 0;
      std::vector<PostalRow> rows = ReadGeoNamesPostalRows(zip, &badRows);
      if (badRows > 0)
        log << "postal codes: " << badRows << " rows skipped (a code that is not 1 to 5 digits, or a text "
            << "wider than GeoNames' columns)\n";
      const StateOutlines outlines(stateFeatures);
      const PostalPlacement placed = PlacePostalRows(rows, outlines, towns);
      log << "postal codes: " << placed.placed << " placed on the town they name (the source gave an area's "
          << "centre or a point far from that town), " << placed.moved
          << " moved into their state (their position lay outside it), " << placed.leftOut
          << " left out (no town of that name in their state)\n";
      const auto records = PostalCodesInStates(rows, outlines);
      report.postalCodes = records.size();
      w.file(RenderingZipCodes::kZipCodeFile, [&](const fs::path& p) { RenderingZipCodes::WriteZipCodeFile(p, records); });
    } else {
      w.leftOut({RenderingZipCodes::kZipCodeFile}, std::string(RenderingZipCodes::kZipCodeFile) + ": no postal-code input");
    }
  }

  // NOM-012 class tables and the (empty) official section catalogue.
  {
    const fs::path csv = opt.sharedData / "nom012" / "nom012.csv";
    if (fs::exists(csv)) {
      const NomTable::VehicleClassTable table = ReadNom012Csv(csv);
      w.file(NomTable::kFactoryTableFile, [&](const fs::path& p) { NomTable::WriteVehicleClassFile(p, table); });
      w.file(NomTable::kWorkingTableFile, [&](const fs::path& p) { NomTable::WriteVehicleClassFile(p, table); });
    } else {
      w.leftOut({NomTable::kFactoryTableFile, NomTable::kWorkingTableFile}, "NOM-012 class tables: no nom012.csv");
    }
    w.file(NomTable::kCatalogFile, [&](const fs::path& p) { NomTable::WriteNomSectionCatalogFile(p, {}); });
  }

  w.file(DataVersion::kDataVersionFile, [&](const fs::path& p) { DataVersion::WriteDataVersion(p, opt.dataVersion); });
  w.file(MyVehicles::kVehicleListFile,
         [&](const fs::path& p) { MyVehicles::WriteVehicleListFile(p, {MyVehicles::DefaultVehicle()}); });
  return report;
}

namespace {

// The folder a build of target works in, beside it: ".DataMex2.new-<pid>-<random>", the build's
// own (platform::files::CreateOwnFolder); and, for a moment while it is put in place on a file
// system without an atomic exchange, the previous folder at "….old".
std::string WorkPrefix(const fs::path& target) { return "." + target.filename().string() + ".new-"; }

// A build holds a lock on its work folder while it runs; a folder whose lock is taken is another
// build's, running here or on a machine that shares the folder.
class FolderLock {
 public:
  // Takes folder's lock unless a build holds it. Where the file system keeps no locks none is
  // taken, and the hour without change still guards the folder.
  explicit FolderLock(const fs::path& folder) : fd_(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {
    ours_ = fd_ < 0 || ::flock(fd_, LOCK_EX | LOCK_NB) == 0;
  }
  ~FolderLock() {
    if (fd_ >= 0) ::close(fd_);
  }
  FolderLock(const FolderLock&) = delete;
  FolderLock& operator=(const FolderLock&) = delete;
  // Whether no build holds the folder but this one, while this lock lives (a folder that cannot be
  // opened is held by nobody).
  bool ours() const { return ours_; }

 private:
  int fd_;
  bool ours_ = false;
};

// The work folders beside target, and the id of the build that made each.
struct WorkFolder {
  fs::path path;
  fs::path work;  // the folder whose lock that build holds: path, or for "….old" its work folder
  pid_t pid = 0;
  bool previous = false;  // "….old": the folder that stood at target
};
std::vector<WorkFolder> WorkFolders(const fs::path& target) {
  const std::string prefix = WorkPrefix(target);
  std::vector<WorkFolder> out;
  std::error_code ec;
  for (const fs::directory_entry& e : fs::directory_iterator(target.parent_path(), ec)) {
    const std::string name = e.path().filename().string();
    if (name.rfind(prefix, 0) != 0) continue;
    std::string rest = name.substr(prefix.size());
    const bool previous = rest.size() > 4 && rest.compare(rest.size() - 4, 4, ".old") == 0;
    if (previous) rest.resize(rest.size() - 4);
    const pid_t pid = platform::files::WriterOfName(rest);
    if (pid != 0) out.push_back({e.path(), target.parent_path() / (prefix + rest), pid, previous});
  }
  return out;
}

// Whether a process of the id of the build that made a work folder may run here.
bool MayRunHere(pid_t pid) { return pid == getpid() || kill(pid, 0) == 0 || errno != ESRCH; }

// A build killed between the two renames of a swap left no folder at target and the previous one
// at "….old": that one is put back. Then the work folders of builds that ended are removed, once
// nothing has changed them for an hour. A folder is touched only while its build's lock is taken
// here: never one a build (here or on a machine that shares the folder) holds.
void RecoverLeftovers(const fs::path& target, std::ostream& log) {
  if (!fs::exists(fs::symlink_status(target))) {
    std::vector<WorkFolder> previous;
    for (const WorkFolder& f : WorkFolders(target))
      if (f.previous && !MayRunHere(f.pid)) previous.push_back(f);
    std::error_code ec;
    std::sort(previous.begin(), previous.end(), [&](const WorkFolder& a, const WorkFolder& b) {
      return fs::last_write_time(a.path, ec) > fs::last_write_time(b.path, ec);
    });
    for (const WorkFolder& f : previous) {
      const FolderLock lock(f.work);
      if (!lock.ours()) continue;
      fs::rename(f.path, target, ec);
      if (!ec) log << "put back " << target.string() << " from " << f.path.string()
                   << ", where a build that did not finish had left it\n";
      break;
    }
  }
  for (const WorkFolder& f : WorkFolders(target)) {
    if (!platform::files::IsAbandoned(f.path, f.pid)) continue;
    const FolderLock lock(f.work);
    if (!lock.ours()) continue;
    std::error_code rm;
    fs::remove_all(f.path, rm);
    if (!rm) log << "removed " << f.path.string() << ", left by a build that did not finish\n";
  }
}

// Puts the whole new folder in target's place: one atomic exchange where the file system allows
// it, else two renames. The previous folder ends up at built and is removed by the caller.
void PutInPlace(const fs::path& built, const fs::path& target) {
  if (!fs::exists(fs::symlink_status(target))) {
    fs::rename(built, target);
    return;
  }
  if (renameat2(AT_FDCWD, built.c_str(), AT_FDCWD, target.c_str(), RENAME_EXCHANGE) == 0) return;
  if (errno != EINVAL && errno != ENOSYS)
    throw OutputError("cannot put " + built.string() + " in place of " + target.string() + ": " + std::strerror(errno));
  fs::path old = built;
  old += ".old";
  fs::rename(target, old);
  std::error_code ec;
  fs::rename(built, target, ec);
  if (ec) {
    fs::rename(old, target);
    throw OutputError("cannot put " + built.string() + " in place of " + target.string() + ": " + ec.message());
  }
  fs::rename(old, built);
}

// The folder holds more than the build writes: the program's build places the report templates
// and the header font there, and a user may add files. Those go into the new folder too; what
// the build owns does not, written this time or not (a file left out for want of its input must
// not stand in the new folder from an older build), nor the old stamp, which tells when the
// previous build ended.
void CarryOver(const fs::path& target, const fs::path& work, const std::vector<std::string>& owned) {
  std::error_code ec;
  if (!fs::is_directory(target, ec)) return;
  for (const fs::directory_entry& e : fs::directory_iterator(target)) {
    const fs::path name = e.path().filename();
    if (name == ".built" || std::find(owned.begin(), owned.end(), name.string()) != owned.end() ||
        fs::exists(fs::symlink_status(work / name)))
      continue;
    fs::copy(e.path(), work / name, fs::copy_options::recursive | fs::copy_options::copy_symlinks, ec);
    if (ec) throw OutputError("cannot carry " + e.path().string() + " into the new folder: " + ec.message());
  }
}

}  // namespace

BuildReport BuildDataMex2Folder(const BuildOptions& opt, const fs::path& folder, std::ostream& log) {
  fs::path target = fs::absolute(folder).lexically_normal();
  if (target.filename().empty()) target = target.parent_path();  // "DataMex2/"
  fs::create_directories(target.parent_path());
  RecoverLeftovers(target, log);
  // A folder no other build can hold, locked before anything goes into it: the lock stays on the
  // folder whatever its name, until the build returns.
  const fs::path work = platform::files::CreateOwnFolder(target.parent_path() / WorkPrefix(target));
  const FolderLock lock(work);
  BuildReport report;
  try {
    report = BuildDataMex2(opt, work, log);
    CarryOver(target, work, report.owned);
    PutInPlace(work, target);
  } catch (...) {
    std::error_code ec;
    fs::remove_all(work, ec);
    throw;
  }
  std::error_code ec;
  fs::remove_all(work, ec);  // the previous folder, after the exchange
  return report;
}

}  // namespace databuild
