// The summary blocks of the report's first page and of the quote's: the route's points, the
// distances, times and costs with the cost per kilometre, the stop counts, the route options and
// the vehicle with its class picture.
#pragma once
#include <string>

#include "app/reports/pdf/PdfFrame.h"

namespace PdfReports {

// Leaves y 111 mm plus 4 mm per listed stop line below where it started.
void PdfSummarySection(PdfContext& c, double x, double& y, int page);

// profit in per cent; costDetail 1 lists the cost breakdown. Leaves y 88 mm under the totals line.
void PdfQuoteSummarySection(PdfContext& c, double x, double& y, int page, double profit, int costDetail);

// "$ " and amount / km rounded to two decimals; "N/D" for a route without length.
std::string CostPerKmText(double amount, double km);

// The quote's service amount (profit per cent of the cost) and quoted total.
struct QuoteAmounts {
  double service = 0;
  double total = 0;
};
QuoteAmounts QuoteFor(double totalCost, double profit);

}  // namespace PdfReports
