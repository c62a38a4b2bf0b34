// What every PDF builder shares: its context (the core's services, the route, the document and
// the windows' host), the text primitive, the page frame with the company header and the footer,
// boxes, rules, pictures and the page-break rule of the tables. Positions are millimetres from
// the page's bottom-left corner.
#pragma once
#include <QImage>
#include <QString>
#include <cstdint>
#include <string>
#include <string_view>

#include "app/core/CoreContext.h"
#include "app/reports/pdf/ReportHost.h"
#include "app/route/PlaceNames.h"
#include "app/route/RoutePlanning.h"
#include "platform/pdf/PdfDoc.h"

namespace PdfReports {

using platform::pdf::RGB;

// Fonts by the document's numbers.
inline constexpr int kHelveticaBold = 6;
inline constexpr int kTimesRoman = 9;

// Colours the sections share.
inline constexpr int32_t kLabel = RGB(50, 50, 50);
inline constexpr int32_t kValue = RGB(101, 101, 101);
inline constexpr int32_t kHeading = RGB(30, 30, 30);
inline constexpr int32_t kNotice = RGB(150, 150, 150);
inline constexpr int32_t kCellLine = RGB(150, 150, 150);
inline constexpr int32_t kHeaderFill = RGB(200, 200, 200);
inline constexpr int32_t kWhite = RGB(255, 255, 255);
inline constexpr int32_t kRuleFill = RGB(120, 120, 120);

// The temporary pictures in the data folder.
inline constexpr const char* kMapPicture = "31502.bmp";
inline constexpr const char* kIconPicture = "31503.bmp";
inline constexpr const char* kProfilePicture = "31505.bmp";
inline constexpr const char* kVehiclePicture = "31506.bmp";
// The install folder's header font and product logo, and the data folder's company logo.
inline constexpr const char* kHeaderFont = "BKANT.TTF";
inline constexpr const char* kProductLogo = "31805.stp";
inline constexpr const char* kCompanyLogo = "31806.stp";

struct PdfContext {
  CoreContext& app;
  const RoutePlanning& route;
  platform::pdf::PdfDoc& doc;
  ReportHost& host;
  PlaceNames places = {};  // the map's place lookups, for the alerts' states

  const RouteResult& result() const { return route.result; }
  // One step of a builder: a failure is recorded and the builder goes on.
  template <typename F>
  bool Step(const char* name, F&& f) {
    return StepRunner::RunStep(app.skipped, name, std::forward<F>(f));
  }
};

// A position rounded to whole millimetres, halves to even (12.5 gives 12, 263.5 gives 264).
int WholeMm(double mm);

// One text object with its top-left corner at (x, y), both rounded to whole millimetres.
void PdfWriteText(PdfContext& c, int page, double x, double y, int size, int font, int32_t colour,
                  const QString& text);
void PdfWriteText(PdfContext& c, int page, double x, double y, int size, int font, int32_t colour,
                  std::string_view utf8);
inline void PdfWriteText(PdfContext& c, int page, double x, double y, int size, int font, int32_t colour,
                         const char* utf8) {
  PdfWriteText(c, page, x, y, size, font, colour, std::string_view(utf8));
}

// The frame of a page: with header == 1 the company's name and logo, then the footer (rule,
// product logo, credit line, page number, date) on every page.
void PdfPageFrame(PdfContext& c, int page, int header);

// A box from (x1, y1) to (x2, y2); a rule when y1 == y2.
void DrawBox(PdfContext& c, int page, double x1, double y1, double x2, double y2, int32_t line, int width,
             int32_t fill);
// A hairline rule in the label colour filled grey, as the summaries and the vehicle draw them.
void DrawRule(PdfContext& c, int page, double x1, double x2, double y);

// Places a picture file at percent of its natural size with its top-left corner at (x, y).
void PlacePictureFile(PdfContext& c, int page, const QString& file, double percent, double x, double y);
// Saves a window's picture as a BMP file of the data folder and places it. A picture that cannot
// be saved is never replaced by the file an earlier report left: the stale file is removed and
// nothing is placed.
void PlacePicture(PdfContext& c, int page, const QImage& picture, const char* fileName, double percent, double x,
                  double y);

// The page-break rule of the tables: y is lowered by step; at or below threshold the next page
// is added with the footer only and y becomes 288.
void NextRow(PdfContext& c, double& y, int& page, double step, double threshold);

// The path of a file of the data folder.
QString DataFile(const PdfContext& c, const char* name);

// A text made to fit a box of width x height mm at size points in the sections' font: its lines
// wrapped at blanks (a word wider than the box is cut), and the lines that do not fit dropped,
// the last one kept ending in "...". Line breaks in the text are kept.
QString FitText(const PdfContext& c, const QString& text, int size, double width, double height);

// A text cut to at most maxChars characters and, given a width (mm), to what fits it at 7 points
// in the sections' font. A text cut short ends in an ellipsis, without a blank before it, so that
// a shortened name never reads as the whole name.
QString Shortened(const PdfContext& c, const QString& text, qsizetype maxChars, double width = 0);
// A text without blanks at either end.
std::string Trimmed(const std::string& text);

}  // namespace PdfReports
