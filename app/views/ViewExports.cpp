/*
 * Fills the report templates with the itinerary, alerts and sections lists and saves them. Each
 * Write function opens its template, writes the date, writes one row per listed entry from a fixed
 * first row, and saves to the target. The Export functions pass a writer and the template name to
 * MyLocations::ExportExcelReport, which supplies the template file and target path. The date is
 * taken when the writer runs.
 */
#include "app/views/ViewExports.h"

#include "app/core/NumberFormat.h"
#include "app/core/TextHelpers.h"
#include "app/places/ExcelExport.h"
#include "app/views/ItineraryViews.h"
#include "app/views/SectionList.h"
#include "platform/excel/ReportWorkbook.h"

namespace ViewExports {
namespace {

using NumberFormat::RoundHalfEven;
// Toll costs are treated as including this VAT rate.
constexpr double kVat = 0.16;

// Today's date from system_clock (UTC), floored to whole days.
Date Today() { return Date{std::chrono::floor<std::chrono::days>(std::chrono::system_clock::now())}; }

}  // namespace

// Itinerary and stops modes share one template. Stops mode differs only by the title
// WriteItineraryWorkbook writes.
const char* ItineraryTemplate(int32_t mode) {
  return mode == ItineraryViews::kTollBooths ? kTollsTemplate : kItineraryTemplate;
}

void WriteItineraryWorkbook(const Path& templateFile, int32_t mode, const std::vector<DirectionItem>& items,
                            Date today, const Path& target) {
  auto book = platform::excel::ReportWorkbook::Open(templateFile);
  // Toll-booth mode keeps the template's own title.
  if (mode == ItineraryViews::kItinerary) book.SetText(2, 4, "Itinerario del Viaje");
  if (mode == ItineraryViews::kStops) book.SetText(2, 4, "Paradas de la Ruta");
  book.SetDate(3, 4, today);
  const std::vector<int32_t> rows = ItineraryViews::ListedItems(mode, items);
  for (size_t k = 0; k < rows.size(); ++k) {
    const DirectionItem& it = items[static_cast<size_t>(rows[k])];
    // Data starts at row 9. Column 3 numbers the entries from 1, not by their Itinerary index.
    const int row = 9 + static_cast<int>(k);
    book.SetNumber(row, 3, static_cast<double>(k + 1));
    book.SetText(row, 4, it.Instruction);
    if (mode == ItineraryViews::kTollBooths) {
      // The price without the 16 % VAT, and the VAT in it.
      book.SetText(row, 5, NumberFormat::Money(RoundHalfEven(it.TollCost / (1 + kVat), 2)));
      // Example: a cost of 116 gives 100.00 without VAT and 16.00 of VAT.
      book.SetText(row, 6, NumberFormat::Money(RoundHalfEven(it.TollCost / (1 + kVat) * kVat, 2)));
    } else {
      book.SetNumber(row, 5, RoundHalfEven(it.Km, 2));
      book.SetText(row, 6, it.MinutesText);
    }
    book.SetText(row, 7, it.Info);
  }
  book.SaveAs(target);
}

void WriteAlertsWorkbook(const Path& templateFile, const AlertList::GridSCT& grid, Date today, const Path& target) {
  auto book = platform::excel::ReportWorkbook::Open(templateFile);
  book.SetDate(3, 3, today);
  // The row is incremented before writing, so the first alert lands on row 8.
  int row = 7;
  for (const AlertList::AlertRow& r : grid.rows) {
    ++row;
    book.SetText(row, 3, TextHelpers::Trim(AlertList::NameCell(r)));
    book.SetNumber(row, 4, RoundHalfEven(r.km, 2));
    // Double blanks are removed from the route cell.
    book.SetText(row, 5, TextHelpers::ReplaceAll(AlertList::RouteCell(r), "  ", ""));
    book.SetText(row, 6, r.nomClass);
    book.SetText(row, 7, AlertList::AlertsCell(r));
  }
  book.SaveAs(target);
}

void WriteSectionsWorkbook(const Path& templateFile, const std::vector<NomSection>& sections, Date today,
                           const Path& target) {
  auto book = platform::excel::ReportWorkbook::Open(templateFile);
  book.SetDate(3, 3, today);
  int32_t k = 0;
  for (int32_t j : SectionList::ListedSections(sections)) {
    const NomSection& s = sections[static_cast<size_t>(j)];
    // The row is taken before k is incremented, so the first section lands on row 8 numbered "1.".
    const int row = 8 + k;
    ++k;
    book.SetText(row, 3, std::to_string(k) + ".  " + s.Name);
    book.SetText(row, 4, s.SectionId);
    book.SetText(row, 5, s.RouteNumber);
    book.SetText(row, 6, s.Classification);
    book.SetText(row, 7, NumberFormat::TwoDecimals(s.Km));
    book.SetText(row, 8, SectionList::PlaceCell(s.StartPlace));
    book.SetText(row, 9, SectionList::PlaceCell(s.EndPlace));
    // Joined like SectionList::AlertsCell, but an empty Compliance still gives " - ".
    book.SetText(row, 10, " - " + TextHelpers::ReplaceAll(s.Compliance, "|", "\r\n - "));
  }
  book.SaveAs(target);
}

void ExportItineraryExcel(CoreContext& app, int32_t mode, const std::vector<DirectionItem>& items) {
  MyLocations::ExportExcelReport(app, ItineraryTemplate(mode), [&](const Path& templateFile, const Path& target) {
    WriteItineraryWorkbook(templateFile, mode, items, Today(), target);
  });
}

void ExportAlertsExcel(CoreContext& app, const AlertList::GridSCT& grid) {
  MyLocations::ExportExcelReport(app, kAlertsTemplate, [&](const Path& templateFile, const Path& target) {
    WriteAlertsWorkbook(templateFile, grid, Today(), target);
  });
}

void ExportSectionsExcel(CoreContext& app, const std::vector<NomSection>& sections) {
  MyLocations::ExportExcelReport(app, kSectionsTemplate, [&](const Path& templateFile, const Path& target) {
    WriteSectionsWorkbook(templateFile, sections, Today(), target);
  });
}

}  // namespace ViewExports
