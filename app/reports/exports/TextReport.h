// The text report: the route's summary, itinerary, toll booths, stops, vehicle, official NOM-012
// sections and NOM-012 alerts as labelled lines of text in the Windows code page with CR LF
// line ends, saved where the user chooses and opened in the desktop's text editor.
#pragma once
#include <cstdint>
#include <string>

#include "app/reports/exports/ExportSources.h"

namespace RouteExports {

// A block is written only when its flag is exactly 1 (a ticked box).
struct TextBlocks {
  int16_t summary = 0, itinerary = 0, stops = 0, tolls = 0, alerts = 0, vehicle = 0, segments = 0;
};

// Each block as UTF-8 lines ended by CR LF.
std::string SummaryBlock(const Sources& s);
std::string ItineraryBlock(const Sources& s);
std::string TollsBlock(const Sources& s);
std::string StopsBlock(const Sources& s);
std::string VehicleBlock(const Sources& s);
std::string SectionsBlock(const Sources& s);
std::string AlertsBlock(const Sources& s);

// The chosen blocks in the report's order (summary, itinerary, tolls, stops, vehicle, sections,
// alerts) and one more CR LF, in the Windows code page.
std::string TextReportDocument(const Sources& s, const TextBlocks& blocks);

// Counts the request; with a route, asks for the file, writes the report and opens it in the
// text editor. A failed write is told and opens nothing.
void CreateTextReport(ExportContext& c, const TextBlocks& blocks);

}  // namespace RouteExports
