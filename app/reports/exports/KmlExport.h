// The route as a KML 2.2 document: the route line, a placemark for every NOM-012 alert, toll
// booth and instruction, numbered stops, the start and the end. UTF-8, CR LF line ends, '.'
// decimals whatever the locale.
#pragma once
#include <string>

#include "app/reports/exports/ExportSources.h"

namespace RouteExports {

// Where the icon images live when the setting "KmlIconBaseUrl" names no other server.
inline constexpr const char* kDefaultIconBase = "http://maps.google.com";

struct KmlNames {
  std::string document;  // the file's name without its folder
  std::string webSite;   // the maker's web address text
  std::string iconBase;  // scheme and host of the icon server
};

std::string KmlDocument(const Sources& s, const KmlNames& names);

// Counts the request; with a route, asks for the file, writes it and confirms it once written.
void ExportRouteKml(ExportContext& c);

}  // namespace RouteExports
