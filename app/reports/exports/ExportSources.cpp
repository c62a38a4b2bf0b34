/*
 * Gathers what the exports read into one Sources value, holds the small texts they share, and runs
 * the file flow they share. AskTarget leaves the main window locked when it returns Go, so the
 * caller must unlock after WriteTarget, which reports a failed write itself. Every host, dialog
 * and file call runs as a named Step of the context.
 */
#include "app/reports/exports/ExportSources.h"

#include <filesystem>

#include "app/core/CoreSettings.h"
#include "app/core/DateText.h"
#include "app/core/NomTable.h"
#include "app/core/RecordIO.h"
#include "app/core/TextHelpers.h"
#include "app/vehicles/LoadUnits.h"

namespace RouteExports {

Sources Gather(ExportContext& c, bool withAlerts) {
  const RouteResult& r = c.route.result;
  // Sources holds references to the route's result, sections and alerts, so it must not outlive
  // c.route. Its texts start empty and each is filled by its own step.
  Sources s{r, c.route.NomSections, c.route.RouteAlerts, {}, {}, {}, {}, {}, c.locale};
  const int row = ClassRow(r.Vehicle);
  c.Step("VehicleType", [&] { s.vehicleType = c.host.VehicleTypeText(row).value_or(""); });
  c.Step("ClassName", [&] {
    // Row -1 names no class, so className stays empty rather than indexing the table.
    if (row >= 0) s.className = c.app.core.VehicleClassTable[static_cast<size_t>(row)].Tipo;
  });
  c.Step("LoadUnitName", [&] { s.loadUnit = LoadUnits::LoadUnitName(&r.Vehicle); });
  c.Step("RouteDate", [&] { s.dateText = ShortDate(r.ResultDate); });
  if (withAlerts) {
    c.Step("CloseAlertsWindow", [&] { c.host.CloseAlertsWindow(); });
    c.Step("AlertList", [&] { s.alertList = AlertList::BuildAlertList(c.route.RouteAlerts, c.places); });
  }
  return s;
}

int ClassRow(const VehicleProfile& v) { return NomTable::ClassRowOf(v.T[43]); }

std::string VehicleCaption(int row, const std::string& kind) {
  if (kind.empty()) return kind;
  return " " + kind + (row == 11 ? "" : " ");  // row 11's picture has no trailing blank
}

std::optional<std::string> YesNo(float option) {
  if (option == 1) return "S\u00ed";
  if (option == 0) return "No";
  return std::nullopt;
}

std::optional<std::string> SpeedText(float step) {
  static const char* const kSteps[] = {"Muy r\u00e1pido", "R\u00e1pido", "Media", "Lenta", "Muy lenta"};
  for (int k = 1; k <= 5; ++k)
    if (step == static_cast<float>(k)) return kSteps[k - 1];
  return std::nullopt;
}

std::string CostPerKmText(const RouteResult& r, const NumberFormat::Locale& locale) {
  // A route of 0 km gives 0 instead of dividing by zero; a cost of 1500 over 300 km gives 5 before
  // Money formats it.
  const double perKm = r.TotalKm != 0 ? r.CostTotal / r.TotalKm : 0;
  return NumberFormat::Money(perKm, locale);
}

std::string Rounded2(float value, const NumberFormat::Locale& locale) {
  return NumberFormat::General(NumberFormat::RoundHalfEven(value, 2), locale);
}

std::string ShortDate(double serial) {
  return DateText::ShortDate(serial).toStdString();
}

Target AskTarget(ExportContext& c, const platform::ui::FileDialogSpec& spec, QString& path) {
  for (;;) {
    // The route is tested again on every pass. Each pass locks afresh, because the No answer below
    // unlocks before showing the dialog again.
    if (c.route.result.RouteCalculated == 0) return Target::End;
    c.Step("LockMainWindow", [&] { c.host.LockMainWindow(); });
    // Cleared so that a missing dialogs object or a failed step reads as a cancel.
    path.clear();
    c.Step("AskFileName", [&] {
      if (c.app.dialogs) path = c.app.dialogs->SaveFileName(spec);
    });
    if (path.isEmpty()) {
      c.Step("Beep", [&] { c.host.Beep(); });
      c.Step("UnlockMainWindow", [&] { c.host.UnlockMainWindow(); });
      return Target::End;
    }
    std::error_code ec;
    // The error_code form never throws, so a path whose status cannot be read counts as no
    // existing file and is written without asking.
    if (std::filesystem::is_regular_file(path.toStdString(), ec) && c.app.core.prefs[CoreSettings::Confirm] == 1) {
      // Starts at Cancel so that a failed question ends the export instead of replacing the file.
      auto answer = platform::ui::ReplaceAnswer::Cancel;
      c.Step("AskReplace", [&] { answer = c.app.dialogs->AskReplace(); });
      if (answer != platform::ui::ReplaceAnswer::Yes) {
        c.Step("UnlockMainWindow", [&] { c.host.UnlockMainWindow(); });
        if (answer == platform::ui::ReplaceAnswer::No) continue;
        return Target::End;
      }
    }
    return Target::Go;
  }
}

bool WriteTarget(ExportContext& c, const QString& path, const std::string& bytes) {
  if (c.Step("WriteFile", [&] { RecordIO::WriteFileAtomic(path.toStdString(), bytes); })) return true;
  c.Step("Message", [&] { c.app.boxes->Message(kWriteError); });
  return false;
}

}  // namespace RouteExports
