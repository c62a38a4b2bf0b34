/*
 * Holds the road-type rows as constant tables and looks them up by source name, by NOM-012 text or
 * by town-link size. Each lookup returns a reference or pointer into static storage, so its result
 * stays valid for the whole run.
 */
#include "tools/databuild/RoadTypes.h"

#include <array>

namespace databuild {

namespace {
// Searched in order by FindRoadType. The _link rows repeat their road's classes with kind 7,
// except trunk_link, whose speed class is 2 rather than trunk's 1.
constexpr std::array kTable = {
    //       source           map speed nom          cat kind
    RoadType{"motorway",        1, 1, NomType::ET, 0, 0},
    RoadType{"motorway_link",   1, 1, NomType::ET, 0, 7},
    RoadType{"trunk",           1, 1, NomType::ET, 0, 0},
    RoadType{"trunk_link",      1, 2, NomType::ET, 0, 7},
    RoadType{"primary",         2, 2, NomType::A, 0, 0},
    RoadType{"primary_link",    2, 2, NomType::A, 0, 7},
    RoadType{"secondary",       3, 3, NomType::B, 0, 0},
    RoadType{"secondary_link",  3, 3, NomType::B, 0, 7},
    RoadType{"tertiary",        4, 4, NomType::C, 0, 0},
    RoadType{"tertiary_link",   4, 4, NomType::C, 0, 7},
    RoadType{"unclassified",    5, 4, NomType::D, 0, 0},
    RoadType{"road",            5, 4, NomType::D, 0, 0},
    RoadType{"residential",     6, 5, NomType::NC, 6, 0},
    RoadType{"living_street",   6, 5, NomType::NC, 6, 0},
    RoadType{"service",         7, 5, NomType::NC, 6, 0},
    RoadType{"track",           7, 5, NomType::NC, 0, 5},
    RoadType{"track_grade1",    7, 5, NomType::NC, 0, 5},
    RoadType{"track_grade2",    7, 5, NomType::NC, 0, 5},
    RoadType{"track_grade3",    7, 5, NomType::NC, 0, 5},
    RoadType{"track_grade4",    7, 5, NomType::NC, 0, 5},
    RoadType{"track_grade5",    7, 5, NomType::NC, 0, 5},
    RoadType{"toll_booth",      8, 2, NomType::NC, 4, 8},
    RoadType{"ferry",           9, 5, NomType::NC, 8, 9},
};
// Indexed by mapClass − 1. Each row copies the map, speed and NOM classes of the kTable row with
// that map class (trunk, primary, secondary, tertiary).
constexpr RoadType kTrunk[] = {
    RoadType{"trunk:1", 1, 1, NomType::ET, 0, 0},
    RoadType{"trunk:2", 2, 2, NomType::A, 0, 0},
    RoadType{"trunk:3", 3, 3, NomType::B, 0, 0},
    RoadType{"trunk:4", 4, 4, NomType::C, 0, 0},
};
}  // namespace

std::string_view NomTypeText(NomType t) {
  switch (t) {
    case NomType::ET: return "ET";
    case NomType::A: return "A";
    case NomType::B: return "B";
    case NomType::C: return "C";
    case NomType::D: return "D";
    case NomType::NC: break;
  }
  // NC, and any value outside the enumerators, gives "N.C.".
  return "N.C.";
}

// The inverse of NomTypeText, exact and case-sensitive: "N.C." gives NC, while "NC" or "nc" gives
// none.
std::optional<NomType> ParseNomType(std::string_view text) {
  for (NomType t : {NomType::ET, NomType::A, NomType::B, NomType::C, NomType::D, NomType::NC})
    if (text == NomTypeText(t)) return t;
  return std::nullopt;
}

const RoadType* FindRoadType(std::string_view source) {
  for (const RoadType& t : kTable)
    if (t.source == source) return &t;
  return nullptr;
}

const RoadType& FerryRoadType() { return *FindRoadType("ferry"); }

const RoadType& TrunkRoadType(uint8_t mapClass) {
  // Classes outside 1..4 take the last row: 2 gives trunk:2, while 0 or 7 give trunk:4.
  return kTrunk[mapClass >= 1 && mapClass <= 4 ? mapClass - 1 : 3];
}

}  // namespace databuild
