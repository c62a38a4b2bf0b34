/*
 * Reads an OSM extract with libosmium into a JunctionBuilder. A location handler fills in each
 * way's node coordinates, then RoadHandler turns highway and ferry ways into SourceWays with their
 * attributes, direction, points and node ids, counting what it reads and skips. When a list is
 * given, it also collects toll-booth nodes. Any exception while reading comes back as an
 * InputError naming the file.
 */
#include "tools/databuild/OsmReader.h"

#include <osmium/handler.hpp>
#include <osmium/handler/node_locations_for_ways.hpp>
#include <osmium/index/map/flex_mem.hpp>
#include <osmium/io/any_input.hpp>
#include <osmium/visitor.hpp>

#include <cstring>

#include "tools/databuild/RoadNumbers.h"

namespace databuild {

namespace {

using LocationIndex = osmium::index::map::FlexMem<osmium::unsigned_object_id_type, osmium::Location>;

// Compares a tag value that may be absent; a missing tag never matches.
bool Is(const char* v, const char* s) { return v && std::strcmp(v, s) == 0; }

class RoadHandler : public osmium::handler::Handler {
 public:
  RoadHandler(JunctionBuilder& out, RoadReadStats& st, std::vector<NamedPoint>* booths)
      : out_(out), st_(st), booths_(booths) {}

  void node(const osmium::Node& n) {
    if (!booths_ || !n.location().valid() || !Is(n.tags()["barrier"], "toll_booth")) return;
    const char* name = n.tags()["name"];
    booths_->push_back({{n.location().lon(), n.location().lat()}, name ? name : ""});
  }

  void way(const osmium::Way& w) {
    const osmium::TagList& tags = w.tags();
    const char* highway = tags["highway"];
    const bool ferry = Is(tags["route"], "ferry");
    if (!highway && !ferry) return;
    ++st_.features;
    // A ferry route takes the ferry type even when it also carries a highway tag; a highway value
    // FindRoadType does not know skips the way.
    const RoadType* type = ferry ? &FerryRoadType() : FindRoadType(highway);
    if (!type || Is(tags["area"], "yes") || Is(tags["access"], "no") || Is(tags["motor_vehicle"], "no")) {
      ++st_.skipped;
      return;
    }
    RoadAttr attr = RoadAttr::FromType(*type);
    if (const char* n = tags["name"]) attr.name = n;
    if (const char* r = tags["ref"]) attr.number = RoadNumber(r);
    attr.toll = Is(tags["toll"], "yes");
    attr.roundabout = Is(tags["junction"], "roundabout");
    attr.truckForbidden = Is(tags["hgv"], "no");
    SourceWay sw;
    sw.attr = std::move(attr);
    const char* ow = tags["oneway"];
    // With no oneway tag, roundabouts and motorways run forward only; any other value, such as
    // "no", leaves oneway as SourceWay sets it.
    if (Is(ow, "yes") || Is(ow, "true") || Is(ow, "1") ||
        (!ow && (sw.attr.roundabout || Is(highway, "motorway"))))
      sw.oneway = OneWay::Forward;
    else if (Is(ow, "-1") || Is(ow, "reverse"))
      sw.oneway = OneWay::Backward;
    for (const osmium::NodeRef& nr : w.nodes()) {
      // pts and nodeIds stay parallel, so a dropped node is missing from both.
      if (!nr.location().valid()) continue;  // node outside the extract
      sw.pts.push_back({nr.location().lon(), nr.location().lat()});
      sw.nodeIds.push_back(nr.ref());
    }
    if (sw.pts.size() < 2) {
      ++st_.skipped;
      return;
    }
    ++st_.ways;
    out_.add(std::move(sw));
  }

 private:
  JunctionBuilder& out_;
  RoadReadStats& st_;
  std::vector<NamedPoint>* booths_;
};

}  // namespace

RoadReadStats ReadOsmRoads(const std::filesystem::path& path, JunctionBuilder& out,
                           std::vector<NamedPoint>* tollBooths) {
  RoadReadStats st;
  try {
    osmium::io::Reader reader(path.string(), osmium::osm_entity_bits::node | osmium::osm_entity_bits::way);
    LocationIndex index;
    osmium::handler::NodeLocationsForWays<LocationIndex> locations(index);
    locations.ignore_errors();
    RoadHandler roads(out, st, tollBooths);
    // The locations handler comes first in apply so that each way's node locations are set before
    // RoadHandler reads them; ignore_errors leaves a missing node's location invalid instead of
    // throwing.
    osmium::apply(reader, locations, roads);
    reader.close();
  } catch (const std::exception& e) {
    throw InputError("cannot read OSM file " + path.string() + ": " + e.what());
  }
  return st;
}

}  // namespace databuild
