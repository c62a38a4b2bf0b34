// The picture blocks: the route map under the summaries and the elevation profile of the
// altimetry section, each drawn off screen by the windows, saved in the data folder and placed
// in a framed box. Neither moves the caller's y or adds a page.
#pragma once
#include "app/reports/pdf/PdfFrame.h"

namespace PdfReports {

// The map picture in pixels: 24180 x 11560 twips at 15 twips a pixel.
inline constexpr int kMapWidthPx = 1612;
inline constexpr int kMapHeightPx = 771;

void PdfMapSection(PdfContext& c, double x, double y, int page);
void PdfAltimetrySection(PdfContext& c, double x, double y, int page);

}  // namespace PdfReports
