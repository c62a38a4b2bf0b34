/*
 * Builds files that places tests read. A workbook with one sheet is filled from rows of number and
 * text cells. A postal code file with three records is written into a data folder that the app is
 * then pointed at. One report template is written into an install folder that the app also uses.
 */
#include "tests/app/places/PlacesSheets.h"

#include "app/context/App.h"
#include "app/places/ZipCodeFile.h"
#include "platform/excel/ReportWorkbook.h"
#include "tools/templates/ReportTemplates.h"

namespace placestest {

void WriteSheet(const std::filesystem::path& file, const SheetRows& rows) {
  auto book = platform::excel::ReportWorkbook::CreateBlank({"Hoja1"});
  for (size_t r = 0; r < rows.size(); ++r) {
    for (size_t c = 0; c < rows[r].size(); ++c) {
      const auto& v = rows[r][c];
      // Grid indices start at 0 but workbook cells start at 1, so rows[0][0] lands in row 1,
      // column 1.
      const int row = static_cast<int>(r) + 1, column = static_cast<int>(c) + 1;
      if (v.kind == platform::excel::CellValue::Kind::Number) book.SetNumber(row, column, v.number);
      else if (v.kind == platform::excel::CellValue::Kind::Text) book.SetText(row, column, v.text);
    }
  }
  book.SaveAs(file);
}

void WriteZipCodes(App& app, const std::filesystem::path& dataFolder) {
  std::filesystem::create_directories(dataFolder);
  // The app's data folder is set to this folder, so lookups through the app find the file written
  // next.
  app.core.DataFolder = QString::fromStdString(dataFolder.string());
  RenderingZipCodes::WriteZipCodeFile(dataFolder / RenderingZipCodes::kZipCodeFile,
                                      {{"44100", "GUADALAJARA", "JALISCO", 20.67f, -103.35f},
                                       {"01000", "ALVARO OBREGON", "CIUDAD DE MEXICO", 19.35f, -99.2f},
                                       {"64000", "MONTERREY", "NUEVO LEON", 25.67f, -100.31f}});
}

void InstallPlacesTemplate(App& app, const std::filesystem::path& installFolder) {
  std::filesystem::create_directories(installFolder);
  app.core.InstallDataFolder = QString::fromStdString(installFolder.string());
  // Only the template whose file name is Reporte7.xlsx is written; if none matches, the folder
  // stays empty.
  for (const auto& t : templates::ReportTemplates())
    if (t.fileName == "Reporte7.xlsx") platform::excel::WriteWorkbookTemplate(t, installFolder / t.fileName);
}

}  // namespace placestest
