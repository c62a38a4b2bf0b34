// The workbook templates the Excel exports fill ("Reporte1.xlsx" to "Reporte7.xlsx"): their
// sheets, headings, widths and formats, laid out around the cells each export writes.
#pragma once
#include <vector>

#include "platform/excel/WorkbookTemplate.h"

namespace templates {

std::vector<platform::excel::WorkbookTemplate> ReportTemplates();

}  // namespace templates
