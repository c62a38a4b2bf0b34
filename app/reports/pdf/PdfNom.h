// The NOM-012 tables of the report: the official road sections the route runs on and the
// connectivity alerts list, 14 mm rows continuing over pages; each leaves in page the last page
// it drew on.
#pragma once
#include "app/reports/pdf/PdfFrame.h"

namespace PdfReports {

void PdfNomSegmentsSection(PdfContext& c, double x, double y, int& page);
void PdfNomAlertsSection(PdfContext& c, double x, double y, int& page);

}  // namespace PdfReports
