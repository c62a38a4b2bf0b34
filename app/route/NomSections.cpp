/*
 * The first pass merges route segments by SectionId into one entry per id, in the order the ids
 * first appear; byId maps each id to its index in sections. The second pass fills each entry's
 * official name and classification from the catalogue, adds the places at its two ends and the
 * vehicle's compliance.
 */
#include "app/route/NomSections.h"

#include <unordered_map>

#include "app/core/TextHelpers.h"
#include "app/route/NomChecks.h"

namespace NomSections {
namespace {

using TextHelpers::ReplaceAll;

std::string PlaceAt(const PlaceNames& places, float lon, float lat) {
  // Drops every "Municipio de " and every "()" from the described place.
  return ReplaceAll(ReplaceAll(places.Describe(lon, lat), "Municipio de ", ""), "()", "");
}

// The official names of a section from the catalogue rows whose id equals its id; a match
// changes the id (a hyphen before each capital letter), so that a later row with the old id no
// longer matches.
void NameFromCatalog(NomSection& s, const NomTable::NomSectionCatalog& catalog) {
  for (const NomTable::NomCatalogEntry& row : catalog) {
    if (row.SectionId != s.SectionId) continue;
    s.Name = TextHelpers::NormalizePlaceName(row.SectionName);
    s.OfficialRoute = row.RoadType;
    s.Classification =
        TextHelpers::Trim(ReplaceAll(ReplaceAll(ReplaceAll(row.Classification, "(", ""), ")", ""), "*", ""));
    // The spelling "N/ D" is folded to "N/D" so the fallback test below catches it. A missing
    // route then takes the number gathered from the segments.
    s.OfficialRoute = ReplaceAll(s.OfficialRoute, "N/ D", "N/D");
    if (s.OfficialRoute == "N/D" || s.OfficialRoute.empty()) s.OfficialRoute = s.RouteNumber;
    // For example, "AB12" becomes "-A-B12". An id with no capital letter is unchanged, so every
    // matching row applies and the last one wins.
    for (char letter = 'A'; letter <= 'Z'; ++letter)
      s.SectionId = ReplaceAll(s.SectionId, std::string(1, letter), std::string{'-', letter});
  }
}

}  // namespace

void BuildNomSections(const std::vector<RouteSegment>& segments, const RouteResult& result,
                      const NomTable::NomSectionCatalog& catalog, const NomTable::VehicleClassTable& classes,
                      const PlaceNames& places, std::vector<NomSection>& sections) {
  sections.assign(1, NomSection{});
  std::unordered_map<std::string, size_t> byId;
  for (const RouteSegment& s : segments) {
    // The value stored for a new id is the index the entry is about to receive at push_back.
    auto [at, isNew] = byId.try_emplace(s.SectionId, sections.size());
    if (!isNew) {
      NomSection& k = sections[at->second];
      k.Km += s.Km;
      k.EndLon = s.EndLon;
      k.EndLat = s.EndLat;
      // The largest segment load is kept, because the compliance check computes its gross weight
      // from it.
      if (s.Load > k.MaxLoad) k.MaxLoad = s.Load;
      // The route number comes from the first segment of the section that has one.
      if (k.RouteNumber.empty()) k.RouteNumber = s.RouteNumber;
      continue;
    }
    NomSection k;
    k.StartLon = s.StartLon;
    k.StartLat = s.StartLat;
    k.EndLon = s.EndLon;
    k.EndLat = s.EndLat;
    k.SectionId = s.SectionId;
    k.Name = k.OfficialRoute = k.Classification = "N/D";
    k.RouteNumber = s.RouteNumber;
    k.MaxLoad = s.Load;
    k.Km = s.Km;
    sections.push_back(std::move(k));
  }
  for (size_t j = 1; j < sections.size(); ++j) {
    NomSection& s = sections[j];
    if (s.SectionId == "0") {
      s.StartLon = result.OriginPoint.Lon;
      s.StartLat = result.OriginPoint.Lat;
      s.EndLon = result.DestinationPoint.Lon;
      s.EndLat = result.DestinationPoint.Lat;
      s.Name = "Otros Tramos No Clasificados";
      s.OfficialRoute = s.RouteNumber = s.Classification = s.Compliance = s.StartPlace = s.EndPlace = "";
      s.MaxLoad = 0;
      continue;
    }
    NameFromCatalog(s, catalog);
    s.StartPlace = PlaceAt(places, s.StartLon, s.StartLat);
    s.EndPlace = PlaceAt(places, s.EndLon, s.EndLat);
    // A section the catalogue lacks keeps the classification "N/D", so its check returns an empty
    // text.
    s.Compliance = NomChecks::CheckNomSection(s, result.Vehicle, classes);
  }
}

}  // namespace NomSections
