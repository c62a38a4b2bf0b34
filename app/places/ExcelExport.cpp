/*
 * Fills a copy of an installed Excel template with the saved places and runs the export flow
 * around it. ExportLocationsExcel hands WritePlacesWorkbook to ExportExcelReport, which counts the
 * report, gets the target from AskTarget, checks that the template exists, runs the writer and
 * opens the saved workbook. Each step runs through StepRunner::RunStep with app.skipped, and a
 * failed ask or write ends the flow there.
 */
#include "app/places/ExcelExport.h"

#include <QDir>
#include <charconv>
#include <stdexcept>

#include "app/core/CoreSettings.h"
#include "app/core/TextHelpers.h"
#include "platform/excel/ReportWorkbook.h"

namespace MyLocations {
namespace {

// A single-precision value as the number its shortest decimal text names.
double ShortestValue(float v) {
  char buf[32];
  // to_chars gives the shortest text that reads back as the same float, so the cell gets the
  // double that text names: 0.1f becomes 0.1, not the 0.100000001490116 a plain widening gives.
  const auto end = std::to_chars(buf, buf + sizeof buf, v).ptr;
  double d = 0;
  std::from_chars(buf, end, d);
  return d;
}

// The file to write, or empty when the user cancels or declines to replace it.
QString AskTarget(CoreContext& app) {
  if (!app.dialogs) throw std::runtime_error("no file dialogs");
  const QString path = app.dialogs->SaveFileName({QStringLiteral("xlsx"), QStringLiteral("Archivo Excel (*.xlsx)|*.xlsx"),
                                                  QStringLiteral("Exportar a Excel."), QString()});
  if (path.isEmpty()) return path;
  std::error_code ec;
  // A file-system error in exists counts as no file; the replace question is asked only when the
  // Confirm setting is exactly 1.
  if (!std::filesystem::exists(path.toStdString(), ec) || app.core.prefs[CoreSettings::Confirm] != 1) return path;
  // Any answer but Yes yields an empty path, which the caller ends on quietly.
  return app.dialogs->AskReplace() == platform::ui::ReplaceAnswer::Yes ? path : QString();
}

}  // namespace

QString MissingTemplateMessage(const std::filesystem::path& templateFile) {
  return QStringLiteral("Error al crear el reporte.\r\nNo se encuentra la plantilla del reporte:\r\n") +
         QDir::toNativeSeparators(QString::fromStdString(templateFile.string()));
}

void WritePlacesWorkbook(const std::filesystem::path& templateFile, const SavedLocationList& places,
                         const std::filesystem::path& target) {
  auto book = platform::excel::ReportWorkbook::Open(templateFile);
  int row = 1;
  // Slot 0 and places with longitude 0 are skipped, and numbers stay consecutive over them: live
  // slots 1 and 3 with slot 2 empty give rows 2 and 3, numbered 1 and 2.
  for (size_t i = 1; i < places.size(); ++i) {
    const SavedLocation& p = places[i];
    if (p.Lon == 0) continue;
    ++row;
    book.SetNumber(row, 1, row - 1);
    book.SetText(row, 2, p.Color);
    book.SetText(row, 3, p.Name);
    book.SetNumber(row, 4, ShortestValue(p.Lon));
    book.SetNumber(row, 5, ShortestValue(p.Lat));
    book.SetText(row, 6, TextHelpers::ReplaceAll(p.Description, "\r\n", " "));
    book.SetFill(row, 2, platform::excel::Rgb::FromColorRef(static_cast<uint32_t>(PlaceColour(p.Color))));
  }
  book.SaveAs(target);
}

void ExportExcelReport(CoreContext& app, const char* templateName,
                       const std::function<void(const std::filesystem::path& templateFile,
                                                const std::filesystem::path& target)>& write) {
  // The count goes up before the dialog, so cancelled exports are counted too.
  ++app.core.counters.Reports;
  QString target;
  if (!StepRunner::RunStep(app.skipped, "AskTarget", [&] { target = AskTarget(app); })) return;
  if (target.isEmpty()) return;
  const std::filesystem::path templateFile =
      std::filesystem::path(app.core.InstallDataFolder.toStdString()) / templateName;
  std::error_code ec;
  if (!std::filesystem::is_regular_file(templateFile, ec)) {
    // Blaming an open workbook would send the user after the wrong file.
    StepRunner::RunStep(app.skipped, "Message", [&] { app.boxes->Message(MissingTemplateMessage(templateFile)); });
    return;
  }
  const bool written =
      StepRunner::RunStep(app.skipped, "WriteWorkbook", [&] { write(templateFile, target.toStdString()); });
  if (!written) {
    StepRunner::RunStep(app.skipped, "Message", [&] { app.boxes->Message(kReportErrorMessage); });
    return;
  }
  StepRunner::RunStep(app.skipped, "OpenWorkbook", [&] { app.OpenSavedFile(target); });
}

void ExportLocationsExcel(CoreContext& app, const PlacesList& places) {
  ExportExcelReport(app, kPlacesTemplate, [&](const std::filesystem::path& templateFile, const std::filesystem::path& target) {
    WritePlacesWorkbook(templateFile, places.SavedLocations, target);
  });
}

}  // namespace MyLocations
