/*
 * Draws the two NOM-012 tables: a grey band of headings, then one 14 mm row per entry. Each row
 * lowers the line first. NextTableRow starts a footer-only page once the line reaches 40 mm,
 * RowBoxes draws the columns, and Cell fits each text with FitText. The sections come straight
 * from the route's NomSections; the alert rows come from AlertList, built on the route's alerts
 * and place names. Class names are written in the label colour, then written again in a matching
 * class colour.
 */
#include "app/reports/pdf/PdfNom.h"

#include <utility>

#include "app/core/NumberFormat.h"
#include "app/views/AlertList.h"

namespace PdfReports {
namespace {

constexpr int32_t kAlert = RGB(200, 0, 0);
constexpr double kRowHeight = 14;
constexpr double kRowThreshold = 40;

void Text(PdfContext& c, int page, double x, double y, int32_t colour, const QString& text) {
  PdfWriteText(c, page, x, y, 7, kHelveticaBold, colour, text);
}
QString Q(const std::string& s) { return QString::fromStdString(s); }

// A text without its pairs of blanks.
QString NoDoubleBlanks(const std::string& s) { return Q(s).replace(QStringLiteral("  "), QString()); }

// The heading band is 6 mm tall, from y + 2 down to y - 4, and reaches from x - 1 to x + 192; each
// title is written dx mm right of x on the line y.
void TitleBox(PdfContext& c, int page, double x, double y, std::initializer_list<std::pair<double, const char*>> titles) {
  DrawBox(c, page, x - 1, y + 2, x + 192, y - 4, kCellLine, 1, kHeaderFill);
  for (const auto& [dx, title] : titles) Text(c, page, x + dx, y, kHeading, QString::fromUtf8(title));
}

// The next 14 mm row: a new page (footer only) when its line would be at or below 40 mm.
void NextTableRow(PdfContext& c, double& line, int& page) {
  // Checked after the caller lowered the line. With y = 269 the rows sit at 264, 250 ... 54, and
  // the seventeenth, which would sit at 40, goes to a new page and is drawn at 288 instead.
  if (line <= kRowThreshold) {
    ++page;
    c.Step("AddPage", [&] { c.doc.AddPage(page); });
    PdfPageFrame(c, page, 0);
    line = 288;
  }
}

void RowBoxes(PdfContext& c, int page, double x, double line, std::initializer_list<double> rights) {
  // Drawn widest first: each narrower box's white fill covers the wider boxes inside but leaves
  // their right edges showing, and those edges are the column lines.
  for (double r : rights) DrawBox(c, page, x - 1, line + 1, x + r, line - 13, kCellLine, 1, kWhite);
}

// A cell's text kept inside its column (left..right) from top down to the row's bottom edge.
void Cell(PdfContext& c, int page, double x, double top, double right, double bottom, int32_t colour,
          const QString& text) {
  // For the name column (x + 1 to x + 82, top at line - 4) this gives a box 80.5 mm wide and 9 mm
  // tall.
  Text(c, page, x, top, colour, FitText(c, text, 7, right - x - 0.5, top - bottom));
}

}  // namespace

void PdfNomSegmentsSection(PdfContext& c, double x, double y, int& page) {
  TitleBox(c, page, x, y,
           {{1, "Nombre Oficial Tramo"}, {85, "No. RPD"}, {103, "No. Ruta"}, {121, "Clase"}, {139, "Kms"},
            {158, "Alertas"}});
  static const std::pair<const char*, int32_t> kClassColours[] = {
      {"ET", RGB(163, 73, 164)}, {"A", RGB(0, 145, 64)}, {"B", RGB(0, 148, 222)},
      {"C", RGB(247, 194, 0)},   {"D", RGB(217, 38, 28)}, {"R", RGB(100, 100, 100)}};
  const auto& sections = c.route.NomSections;
  double line = y + 9;
  int n = 0;
  for (int32_t k = 1; k <= UpperBound(sections); ++k) {
    const NomSection& s = sections[k];
    // Skips sections of 2 km or less (and a Km that is not a number) and sections numbered "0". n
    // counts only drawn rows, so numbers run without gaps and n == 0 means nothing was drawn.
    if (!(s.Km > 2) || s.SectionId == "0") continue;
    ++n;
    line -= kRowHeight;
    NextTableRow(c, line, page);
    RowBoxes(c, page, x, line, {192, 154, 136, 118, 101, 82});
    const double bottom = line - 13;
    Cell(c, page, x + 1, line - 4, x + 82, bottom, kLabel, QString::number(n) + QStringLiteral(".  ") + Q(s.Name));
    Cell(c, page, x + 85, line - 4, x + 101, bottom, kLabel, Q(s.SectionId));
    Cell(c, page, x + 103, line - 4, x + 118, bottom, kLabel, Q(s.RouteNumber));
    Text(c, page, x + 121, line - 4, kLabel, Q(s.Classification));
    // A substring test, so several keys can match; the last match in table order ends on top, and
    // no match leaves the label colour.
    for (const auto& [key, colour] : kClassColours)
      if (s.Classification.find(key) != std::string::npos) Text(c, page, x + 121, line - 4, colour, Q(s.Classification));
    Text(c, page, x + 139, line - 4, kLabel, Q(NumberFormat::TwoDecimals(NumberFormat::RoundHalfEven(s.Km, 2))));
    // Each '|' starts a new line: "X|Y" becomes " - X" and " - Y". This cell starts at line, which
    // gives it the row's full 13 mm.
    if (!s.Compliance.empty())
      Cell(c, page, x + 155, line, x + 192, bottom, kAlert,
           QStringLiteral(" - ") + Q(s.Compliance).replace(QLatin1Char('|'), QStringLiteral("\r\n - ")));
  }
  // An empty table says so, as the tolls and the alerts do.
  if (n == 0)
    PdfWriteText(c, page, x, y - 18, 15, kHelveticaBold, kNotice, "No existen tramos oficiales NOM-012 en esta ruta.");
}

void PdfNomAlertsSection(PdfContext& c, double x, double y, int& page) {
  AlertList::GridSCT grid;
  c.Step("AlertList", [&] { grid = AlertList::BuildAlertList(c.route.RouteAlerts, c.places); });
  TitleBox(c, page, x, y, {{1, "Nombre Tramo"}, {84, "No. Ruta"}, {109, "Clase"}, {125, "Kms"}, {154, "Alertas"}});
  static const std::pair<const char*, int32_t> kClassColours[] = {
      {"ET", RGB(163, 73, 164)}, {"A", RGB(0, 145, 64)},  {"B", RGB(0, 148, 222)},
      {"C", RGB(247, 194, 0)},   {"D", RGB(217, 38, 28)}, {"N.C.", RGB(100, 100, 100)}};
  if (grid.Empty()) {
    PdfWriteText(c, page, x, y - 18, 15, kHelveticaBold, kNotice, "No existen alertas de conectividad para esta ruta.");
    return;
  }
  double line = y + 2;
  for (size_t i = 0; i < grid.rows.size(); ++i) {
    const AlertList::AlertRow& row = grid.rows[i];
    line -= kRowHeight;
    // The first row is raised 7 mm so that it lands at y - 5, as the first sections row does (y +
    // 9 - 14).
    if (i == 0) line += 7;
    NextTableRow(c, line, page);
    RowBoxes(c, page, x, line, {192, 151, 122, 106, 81});
    const double bottom = line - 13;
    Cell(c, page, x, line - 4, x + 81, bottom, kLabel, Q(AlertList::NameCell(row)));
    Cell(c, page, x + 84, line - 3, x + 106, bottom, kLabel, NoDoubleBlanks(AlertList::RouteCell(row)));
    // Removing pairs of blanks joins words that were two blanks apart ("a  b" gives "ab"). Here
    // the class must equal a key exactly, unlike the sections table.
    const QString cls = NoDoubleBlanks(row.nomClass);
    Text(c, page, x + 109, line - 4, kLabel, cls);
    for (const auto& [name, colour] : kClassColours)
      if (cls == QString::fromLatin1(name)) Text(c, page, x + 109, line - 4, colour, cls);
    Text(c, page, x + 125, line - 4, kLabel,
         Q(NumberFormat::General(NumberFormat::RoundHalfEven(row.km, 2))));
    Cell(c, page, x + 151, line, x + 192, bottom, kAlert, NoDoubleBlanks(AlertList::AlertsCell(row)));
  }
}

}  // namespace PdfReports
