// The route as the XML document INFO_RUTA: totals, options, the vehicle's profile, closed roads,
// origin, stops, destination, itinerary, toll booths, NOM-012 alerts and official sections, and
// every vertex of the route line. UTF-8, CR LF line ends, '.' decimals whatever the locale.
#pragma once
#include <string>

#include "app/reports/exports/ExportSources.h"

namespace RouteExports {

// vehicleCaption: the class picture's caption with its blanks (TIPO).
std::string XmlDocument(const Sources& s, const std::string& vehicleCaption);

// Counts the request; with a route, asks for the file, writes it and confirms it once written.
void ExportRouteXml(ExportContext& c);

}  // namespace RouteExports
