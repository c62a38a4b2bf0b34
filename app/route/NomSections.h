// The route grouped by official NOM-012 road section: one entry per section in the order the
// route first enters it, with its kilometres, end points, largest load, official name, route and
// classification from the section catalogue, the places at its ends and the vehicle's compliance.
#pragma once
#include <vector>

#include "app/core/NomTable.h"
#include "app/route/PlaceNames.h"
#include "app/route/RouteRecords.h"

namespace NomSections {

// Replaces sections (element 0 empty) from the route-list rows. The roads of no official section
// (id "0") form one entry "Otros Tramos No Clasificados" from origin to destination, unchecked.
void BuildNomSections(const std::vector<RouteSegment>& segments, const RouteResult& result,
                      const NomTable::NomSectionCatalog& catalog, const NomTable::VehicleClassTable& classes,
                      const PlaceNames& places, std::vector<NomSection>& sections);

}  // namespace NomSections
