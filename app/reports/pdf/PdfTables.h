// The sections that list the route's itinerary, toll booths and trip points, continuing over as
// many pages as they need; each leaves in page the last page it drew on.
#pragma once
#include "app/reports/pdf/PdfFrame.h"

namespace PdfReports {

void PdfItinerarySection(PdfContext& c, double x, double y, int& page);
void PdfTollsSection(PdfContext& c, double x, double y, int& page);
void PdfStopsSection(PdfContext& c, double x, double y, int& page);

}  // namespace PdfReports
