// What every export reads, gathered once: the route result and the arrays beside it, the NOM-012
// alerts list as the alerts window shows it, the vehicle's class texts and load unit, and the
// locale of the number texts people read. Also the export flow the text, KML and XML exports
// share: the route test, the lock, the save dialog with the replace question, and the file
// written through a temporary file renamed over the target once complete.
#pragma once
#include <QString>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/core/CoreContext.h"
#include "app/core/NumberFormat.h"
#include "app/reports/exports/ExportHost.h"
#include "app/route/PlaceNames.h"
#include "app/route/RoutePlanning.h"
#include "app/views/AlertList.h"
#include "platform/ui/FileDialogs.h"

namespace RouteExports {

inline const QString kWriteError =
    QStringLiteral("Error al crear el reporte.\r\nAseg\u00farese que el archivo no se encuentra abierto.");
inline const QString kExported = QStringLiteral("El archivo ha sido exportado con \u00e9xito.");

struct ExportContext {
  CoreContext& app;
  const RoutePlanning& route;
  ExportHost& host;
  PlaceNames places = {};  // the map's place lookups, for the alerts' states
  // The separators of the texts people read (the user's regional settings in the program).
  NumberFormat::Locale locale = NumberFormat::MexicanSpanish();

  template <typename F>
  bool Step(const char* name, F&& f) {
    return StepRunner::RunStep(app.skipped, name, std::forward<F>(f));
  }
};

struct Sources {
  const RouteResult& r;
  const std::vector<NomSection>& sections;
  const std::vector<RouteAlert>& alerts;
  AlertList::GridSCT alertList;
  std::string vehicleType;  // the class picture's kind, trimmed ("" when none)
  std::string className;    // the class row's configuration name ("" outside the table)
  std::string loadUnit;
  std::string dateText;     // the route's date, short form
  NumberFormat::Locale locale = NumberFormat::MexicanSpanish();
};

// The route's sources; the alerts list is refreshed only when asked for.
Sources Gather(ExportContext& c, bool withAlerts);

// Value 43 rounded halves to even: the vehicle's NOM-012 class row, -1 when it names none.
int ClassRow(const VehicleProfile& v);
// The class picture's caption as the main window holds it, blanks at both ends kept.
std::string VehicleCaption(int row, const std::string& kind);
// "Sí" for 1, "No" for 0, nothing for any other value.
std::optional<std::string> YesNo(float option);
// "Muy rápido" to "Muy lenta" for steps 1 to 5, nothing otherwise.
std::optional<std::string> SpeedText(float step);
// Total cost over total km, rounded to two decimals, as money; "$ 0.00" for a route of 0 km.
std::string CostPerKmText(const RouteResult& r, const NumberFormat::Locale& locale);
// A single rounded to two decimals, halves to even, written without trailing zeros.
std::string Rounded2(float value, const NumberFormat::Locale& locale);
// The route's date (days since 1899-12-30) in the user's short date form.
std::string ShortDate(double serial);

enum class Target { Go, End };

// The steps every file export shares up to its target: no route ends at once; the main window
// is locked; the save dialog (a cancelled one beeps and unlocks); an existing file with
// confirmations on asks to replace it (No shows the dialog again, Cancel unlocks and ends).
Target AskTarget(ExportContext& c, const platform::ui::FileDialogSpec& spec, QString& path);

// Writes bytes to path through a temporary file renamed over it; false (target untouched) on
// failure.
bool WriteTarget(ExportContext& c, const QString& path, const std::string& bytes);

}  // namespace RouteExports
