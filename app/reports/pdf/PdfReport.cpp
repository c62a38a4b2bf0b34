/*
 * Runs a whole PDF export. Prepare locks the main window, counts the report, resets the document
 * and asks for the file, looping when the user declines to replace it. Every exit after that lock
 * unlocks once, either in AskTarget or in PdfSaveAndOpen. The report gives each ticked section a
 * page of its own through SectionPage and runs its builder inside a Step, so a failing section is
 * recorded and the rest are still drawn. The quote puts its summary and map on page 1 first.
 */
#include "app/reports/pdf/PdfReport.h"

#include <QFileInfo>
#include <charconv>
#include <cmath>
#include <functional>

#include "app/core/CoreSettings.h"
#include "app/reports/pdf/PdfNom.h"
#include "app/reports/pdf/PdfPictures.h"
#include "app/reports/pdf/PdfSummary.h"
#include "app/reports/pdf/PdfTables.h"
#include "app/reports/pdf/PdfVehicle.h"

namespace PdfReports {
namespace {

constexpr int32_t kTitle = RGB(50, 50, 50);

// Go writes to the chosen path, Retry asks again, and End stops before anything is drawn.
enum class Target { Go, Retry, End };

// The save dialog and the replace question. The question tests the name the document will be
// written under (a name typed without ".pdf" gets it), and only normal files count as existing.
Target AskTarget(PdfContext& c, QString& path) {
  // Cleared first so that a failed dialog step or a missing dialog service leaves it empty, which
  // is handled as a cancel.
  path.clear();
  c.Step("AskPdfFileName", [&] {
    if (c.app.dialogs)
      path = c.app.dialogs->SaveFileName(
          {QStringLiteral("pdf"), QStringLiteral("PDF (*.PDF)|*.PDF"), QStringLiteral("Exportar reporte PDF"), {}});
  });
  if (path.isEmpty()) {
    c.Step("Beep", [&] { c.host.Beep(); });
    c.Step("UnlockMainWindow", [&] { c.host.UnlockMainWindow(); });
    return Target::End;
  }
  const QFileInfo target(platform::pdf::PdfFileName(path));
  // Asked only for an existing, visible normal file, and only when the Confirm preference is
  // exactly 1; any answer other than No or Cancel goes on.
  if (target.isFile() && !target.isHidden() && c.app.core.prefs[CoreSettings::Confirm] == 1) {
    auto answer = platform::ui::ReplaceAnswer::Cancel;
    c.Step("AskReplace", [&] { answer = c.app.dialogs->AskReplace(); });
    if (answer == platform::ui::ReplaceAnswer::No) {
      // The next pass locks again; the lock counts, so this pass gives its own back.
      c.Step("UnlockMainWindow", [&] { c.host.UnlockMainWindow(); });
      return Target::Retry;
    }
    if (answer == platform::ui::ReplaceAnswer::Cancel) {
      c.Step("UnlockMainWindow", [&] { c.host.UnlockMainWindow(); });
      return Target::End;
    }
  }
  return Target::Go;
}

// Lock, count, a fresh document and the target file, again after every "No".
bool Prepare(PdfContext& c, int& page, QString& path) {
  for (;;) {
    c.Step("LockMainWindow", [&] { c.host.LockMainWindow(); });
    // Counted on every pass, so each retry after "No" adds one more.
    ++c.app.core.counters.Reports;
    page = 0;
    c.Step("KitSetup", [&] {
      c.doc.SetDefaultPageSize(1);
      c.doc.SetUnits(3);
      c.doc.Clear();
    });
    switch (AskTarget(c, path)) {
      case Target::Go: return true;
      case Target::End: return false;
      case Target::Retry: break;
    }
  }
}

void ShowProgress(PdfContext& c, int value) {
  c.Step("ShowProgress", [&] { c.host.ShowProgress(0, 100, value, kProgressCaption); });
}

// A section's first page: the frame with the header and the title.
void SectionPage(PdfContext& c, int& page, const char* title, double titleY) {
  // Advances page first, so when a builder left page at its last page, the new section gets the
  // page after it.
  ++page;
  c.Step("AddPage", [&] { c.doc.AddPage(page); });
  PdfPageFrame(c, page, 1);
  PdfWriteText(c, page, 7, titleY, 25, kHelveticaBold, kTitle, title);
}

}  // namespace

bool ReportSections::Any() const {
  for (int16_t f : {summary, altimetry, itinerary, stops, vehicle, tolls, alerts, segments})
    if (f == 1) return true;
  return false;
}

void PdfSaveAndOpen(PdfContext& c, const QString& path) {
  ShowProgress(c, 75);
  QString written;
  // Only a std::exception from the save is handled here: it hides the progress, unlocks and
  // reports the error, opening nothing.
  try {
    written = c.doc.SaveToFile(path);
  } catch (const std::exception&) {
    c.Step("HideProgress", [&] { c.host.HideProgress(); });
    c.Step("UnlockMainWindow", [&] { c.host.UnlockMainWindow(); });
    c.Step("SaveError", [&] { c.app.boxes->Message(kSaveError); });
    return;
  }
  // An empty written name opens nothing, but the progress is still hidden and the window unlocked.
  if (!written.isEmpty()) c.Step("OpenFile", [&] { c.app.OpenSavedFile(written); });
  c.Step("HideProgress", [&] { c.host.HideProgress(); });
  c.Step("UnlockMainWindow", [&] { c.host.UnlockMainWindow(); });
}

void CreatePdfReport(PdfContext& c, const ReportSections& s) {
  if (!s.Any()) {
    c.Step("NoSection", [&] { c.app.boxes->Message(kNoSection); });
    return;
  }
  int page = 0;
  QString path;
  if (!Prepare(c, page, path)) return;
  ShowProgress(c, 25);
  const double x = 7, top = 269;
  using Builder = std::function<void(double, int&)>;
  // Builders get page by reference and may add pages; the next section's SectionPage continues
  // after the last of them.
  auto section = [&](int16_t flag, const char* title, const Builder& build) {
    if (flag != 1) return;
    SectionPage(c, page, title, 288);
    c.Step(title, [&] { build(top, page); });
  };
  // y is the lambda's own copy: PdfSummarySection lowers it, and the map is placed at that lowered
  // y, under the summary on the same page.
  section(s.summary, "Reporte de Ruta", [&](double y, int& p) {
    PdfSummarySection(c, x, y, p);
    PdfMapSection(c, x, y, p);
  });
  section(s.itinerary, "Itinerario del Viaje", [&](double y, int& p) { PdfItinerarySection(c, x, y, p); });
  section(s.tolls, "Casetas de Cobro", [&](double y, int& p) { PdfTollsSection(c, x, y, p); });
  section(s.stops, "Paradas de la Ruta", [&](double y, int& p) { PdfStopsSection(c, x, y, p); });
  section(s.altimetry, "Altimetr\u00eda de la Ruta", [&](double y, int& p) { PdfAltimetrySection(c, x, y, p); });
  ShowProgress(c, 25);
  section(s.vehicle, "Perfil del Veh\u00edculo", [&](double y, int& p) { PdfVehicleSection(c, x, y, p); });
  section(s.segments, "Tramos Oficiales NOM-012", [&](double y, int& p) { PdfNomSegmentsSection(c, x, y, p); });
  section(s.alerts, "Alertas NOM-012", [&](double y, int& p) { PdfNomAlertsSection(c, x, y, p); });
  PdfSaveAndOpen(c, path);
}

void CreatePdfQuote(PdfContext& c, const QuoteRequest& q) {
  int page = 0;
  QString path;
  if (!Prepare(c, page, path)) return;
  ShowProgress(c, 25);
  // The first page is added here directly, with the header frame, instead of through SectionPage;
  // setting page = 1 lets the later sections follow it.
  page = 1;
  c.Step("AddPage", [&] { c.doc.AddPage(1); });
  PdfPageFrame(c, 1, 1);
  PdfWriteText(c, 1, 7, 290, 20, kHelveticaBold, kTitle, "Cotizaci\u00f3n de Ruta");
  PdfWriteText(c, 1, 7, 274, 7, kHelveticaBold, kTitle, q.client + QLatin1Char(':'));
  PdfWriteText(c, 1, 7, 268, 7, kHelveticaBold, kTitle,
               "A continuaci\u00f3n encontrar\u00e1 la informaci\u00f3n detallada del servicio solicitado.");
  double y = 259;
  // The quote summary lowers y, so the map that follows sits under it on page 1.
  c.Step("QuoteSummary", [&] { PdfQuoteSummarySection(c, 7, y, 1, q.profit, q.costDetail); });
  c.Step("Map", [&] { PdfMapSection(c, 7, y, 1); });
  auto section = [&](int16_t flag, const char* title, void (*build)(PdfContext&, double, double, int&)) {
    if (flag != 1) return;
    SectionPage(c, page, title, 288);
    c.Step(title, [&] { build(c, 7, 269, page); });
  };
  section(q.itinerary, "Itinerario del Viaje", PdfItinerarySection);
  section(q.tolls, "Casetas de Cobro", PdfTollsSection);
  section(q.stops, "Paradas de la Ruta", PdfStopsSection);
  PdfSaveAndOpen(c, path);
}

std::optional<double> ParseProfit(const QString& text) {
  std::string s = text.trimmed().replace(QLatin1Char(','), QLatin1Char('.')).toStdString();
  // A per cent sign after the number says it is already a percentage: "0.5%" is half a per cent.
  const bool perCent = !s.empty() && s.back() == '%';
  // Only a final '%' counts, and blanks before it are stripped next: "12 %" reads as 12.
  if (perCent) s.pop_back();
  while (!s.empty() && s.back() == ' ') s.pop_back();
  // The sign does not matter: the absolute value is taken.
  const size_t start = !s.empty() && (s[0] == '+' || s[0] == '-') ? 1 : 0;
  double value = 0;
  // from_chars takes no '+', hence the sign is skipped by hand. The fixed format refuses
  // exponents, so "1e3" leaves text unread and gives nothing, as does an empty text.
  const auto [end, ec] = std::from_chars(s.data() + start, s.data() + s.size(), value, std::chars_format::fixed);
  if (ec != std::errc() || end != s.data() + s.size() || !std::isfinite(value)) return std::nullopt;
  value = std::fabs(value);
  // A value of 0, or of 1 or more, stays as typed: "0,2" gives 20, "1" gives 1 and "0.2%" gives
  // 0.2.
  if (!perCent && value > 0 && value < 1) value *= 100;
  return value;
}

}  // namespace PdfReports
