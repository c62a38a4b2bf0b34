// The report's page of the route vehicle: every parameter in nine titled blocks, on one page.
#pragma once
#include "app/reports/pdf/PdfFrame.h"

namespace PdfReports {

void PdfVehicleSection(PdfContext& c, double x, double y, int page);

}  // namespace PdfReports
