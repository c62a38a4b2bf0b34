// The official NOM-012 sections the route runs through, as the sections window, its Excel export
// and the reports list them: the sections with an official number and more than 2 km of route,
// numbered in the order the route meets them.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/route/RouteRecords.h"
#include "app/views/ItineraryViews.h"

namespace SectionList {

inline constexpr double kMinimumKm = 2.0;
inline constexpr const char* kNoSectionsNotice = "No se han detectado tramos en esta ruta";

// The NomSections indexes listed, in order (number n is rows[n-1]).
std::vector<int32_t> ListedSections(const std::vector<NomSection>& sections);

// "  n.  name", a name longer than 50 characters cut to 50 and "...".
std::string NameCell(int32_t number, const std::string& name);
// A place's parts one a line.
std::string PlaceCell(const std::string& place);
// " - a\r\n - b", empty when the section raises no alert.
std::string AlertsCell(const std::string& alerts);
// The colour of the classification text: every class it contains, the last found winning.
std::optional<ItineraryViews::ClassColour> ClassificationColour(const std::string& classification);

}  // namespace SectionList
