// The route's summary and route points into a copy of "Reporte4.xlsx", and the route vehicle's
// profile into a copy of "Reporte5.xlsx", each saved where the user chooses and opened with the
// desktop's spreadsheet program.
#pragma once
#include <chrono>
#include <filesystem>

#include "app/reports/exports/ExportSources.h"

namespace RouteExports {

inline constexpr const char* kRouteTemplate = "Reporte4.xlsx";
inline constexpr const char* kVehicleTemplate = "Reporte5.xlsx";

using Date = std::chrono::year_month_day;

// Each throws platform::excel::ExcelError when the template cannot be read or the file written;
// the target is then left as it was.
void WriteRouteWorkbook(const std::filesystem::path& templateFile, const Sources& s, Date today,
                        const std::filesystem::path& target);
void WriteVehicleWorkbook(const std::filesystem::path& templateFile, const Sources& s, Date today,
                          const std::filesystem::path& target);

void ExportRouteExcel(ExportContext& c);
void ExportVehicleExcel(ExportContext& c);

}  // namespace RouteExports
