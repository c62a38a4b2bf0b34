// The PDF route report and the PDF quote: the main window locked, the target file asked for
// (with the replace question), the chosen sections drawn on pages of their own, the document
// saved and opened with the desktop's PDF viewer.
#pragma once
#include <QString>
#include <cstdint>
#include <optional>

#include "app/reports/pdf/PdfFrame.h"

namespace PdfReports {

// A section is drawn only when its flag is exactly 1 (a ticked box).
struct ReportSections {
  int16_t summary = 0, altimetry = 0, itinerary = 0, stops = 0, vehicle = 0, tolls = 0, alerts = 0, segments = 0;
  bool Any() const;
};

inline const QString kProgressCaption = QStringLiteral("Cargando reporte...  ");
inline const QString kSaveError =
    QStringLiteral("Error al crear el reporte.\r\nAseg\u00farese que el archivo PDF no se encuentra abierto.");
inline const QString kNoSection = QStringLiteral("Seleccione al menos una secci\u00f3n para el reporte.");

void CreatePdfReport(PdfContext& c, const ReportSections& sections);

struct QuoteRequest {
  int16_t itinerary = 0, stops = 0, tolls = 0;
  double profit = 0;  // per cent
  QString client;
  int16_t costDetail = 0;
};

void CreatePdfQuote(PdfContext& c, const QuoteRequest& quote);

// The profit typed in the quote window: "," read as ".", the number (a "%" after it allowed), its
// absolute value; without a "%", a fraction between 0 and 1 is taken as per cent (0.15 gives 15),
// with one the number is the percentage ("0.5%" gives 0.5); nothing for a text that is not a
// number, which the window refuses.
std::optional<double> ParseProfit(const QString& text);

// Saves the document to path (as the ".pdf" name it writes) and opens that file; on failure the
// user is told and nothing is opened. Hides the progress panel and unlocks the main window.
void PdfSaveAndOpen(PdfContext& c, const QString& path);

}  // namespace PdfReports
