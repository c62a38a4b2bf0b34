// The Excel workbooks of the itinerary, alerts and sections windows, filled from the installed
// templates: the itinerary or the stops ("Reporte1.xlsx"), the toll booths ("Reporte3.xlsx"), the
// alerts list ("Reporte2.xlsx") and the official sections ("Reporte6.xlsx"). Each is filled in
// memory and saved through a temporary file renamed over the target once complete.
#pragma once
#include <chrono>
#include <filesystem>
#include <vector>

#include "app/core/CoreContext.h"
#include "app/route/RouteRecords.h"
#include "app/views/AlertList.h"

namespace ViewExports {

inline constexpr const char* kItineraryTemplate = "Reporte1.xlsx";
inline constexpr const char* kAlertsTemplate = "Reporte2.xlsx";
inline constexpr const char* kTollsTemplate = "Reporte3.xlsx";
inline constexpr const char* kSectionsTemplate = "Reporte6.xlsx";

using Date = std::chrono::year_month_day;
using Path = std::filesystem::path;

// The template of an itinerary window mode (1 itinerary, 2 toll booths, 3 stops).
const char* ItineraryTemplate(int32_t mode);

// Each throws platform::excel::ExcelError when the template cannot be read or the file written.
void WriteItineraryWorkbook(const Path& templateFile, int32_t mode, const std::vector<DirectionItem>& items,
                            Date today, const Path& target);
void WriteAlertsWorkbook(const Path& templateFile, const AlertList::GridSCT& grid, Date today, const Path& target);
void WriteSectionsWorkbook(const Path& templateFile, const std::vector<NomSection>& sections, Date today,
                           const Path& target);

// The windows' Excel buttons: the shared export flow around the writers above.
void ExportItineraryExcel(CoreContext& app, int32_t mode, const std::vector<DirectionItem>& items);
void ExportAlertsExcel(CoreContext& app, const AlertList::GridSCT& grid);
void ExportSectionsExcel(CoreContext& app, const std::vector<NomSection>& sections);

}  // namespace ViewExports
