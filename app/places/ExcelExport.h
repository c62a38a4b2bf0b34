// The export of the saved places to an Excel workbook made from the template "Reporte7.xlsx":
// one row per live place from row 2 on (number, colour with its fill, name, longitude, latitude,
// description on one line). The template is filled in memory and saved through a temporary file
// renamed over the target only when complete, so a failure leaves the target as it was.
#pragma once
#include <QString>
#include <filesystem>
#include <functional>

#include "app/core/CoreContext.h"
#include "app/places/MyLocations.h"

namespace MyLocations {

inline constexpr const char* kPlacesTemplate = "Reporte7.xlsx";
inline const QString kReportErrorMessage = QStringLiteral(
    "Error al crear el reporte.\r\nAseg\u00farese que el archivo Excel no se encuentra abierto.");

// The message when the installed template is missing, naming it.
QString MissingTemplateMessage(const std::filesystem::path& templateFile);

// The template filled with the places and saved as target; throws platform::excel::ExcelError.
void WritePlacesWorkbook(const std::filesystem::path& templateFile, const SavedLocationList& places,
                         const std::filesystem::path& target);

// The flow every Excel export shares: counts a report, asks for the file (a cancelled dialog, or
// No or Cancel to the replace question, ends quietly), has `write` fill the installed template
// and save it as the file, and opens it; a missing template is told with MissingTemplateMessage,
// any other failure with kReportErrorMessage.
void ExportExcelReport(CoreContext& app, const char* templateName,
                       const std::function<void(const std::filesystem::path& templateFile,
                                                const std::filesystem::path& target)>& write);

// Counts a report, asks for the file (a cancelled dialog, or No or Cancel to the replace
// question, ends quietly), writes it and opens it; a failure is told with kReportErrorMessage.
void ExportLocationsExcel(CoreContext& app, const PlacesList& places);

}  // namespace MyLocations
