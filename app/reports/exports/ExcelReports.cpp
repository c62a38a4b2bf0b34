/*
 * Fills two Excel templates, one with a route's summary and its listed points and one with the
 * vehicle's parameters, by writing cells by row and column and saving the result to target.
 * ExportRouteExcel and ExportVehicleExcel hand ExportExcelReport a callback that gathers the
 * sources and writes the workbook with today's date.
 */
#include "app/reports/exports/ExcelReports.h"

#include "app/core/TextHelpers.h"
#include "app/places/ExcelExport.h"
#include "platform/excel/ReportWorkbook.h"

namespace RouteExports {
namespace {

using NumberFormat::RoundHalfEven;
using TextHelpers::Trim;

// Spreadsheet column numbers for C, D, E and F.
constexpr int kC = 3, kD = 4, kE = 5, kF = 6;
constexpr int kFirstPointRow = 37;
constexpr int kListedPoints = 9;  // rows 37 to 45; the destination may take row 46

// system_clock floored to whole days gives the current date in UTC.
Date Today() { return Date{std::chrono::floor<std::chrono::days>(std::chrono::system_clock::now())}; }

void SetOptional(platform::excel::ReportWorkbook& book, int row, int column, const std::optional<std::string>& text) {
  // An empty value leaves the cell as the template has it.
  if (text) book.SetText(row, column, *text);
}

}  // namespace

void WriteRouteWorkbook(const std::filesystem::path& templateFile, const Sources& s, Date today,
                        const std::filesystem::path& target) {
  const RouteResult& r = s.r;
  const auto& loc = s.locale;
  auto book = platform::excel::ReportWorkbook::Open(templateFile);
  book.SetDate(3, kC, today);
  book.SetText(8, kD, Trim(r.Vehicle.name));
  book.SetText(9, kD, s.vehicleType + " " + NumberFormat::Shortest(r.Vehicle.T[36], loc) + " ejes");
  book.SetText(10, kD, s.className);
  SetOptional(book, 13, kD, YesNo(r.Options[OptAvoidTolls]));
  SetOptional(book, 14, kD, YesNo(r.Options[OptAvoidFerries]));
  SetOptional(book, 13, kF, YesNo(r.Options[OptNomOptimisation]));
  SetOptional(book, 15, kD, SpeedText(r.Options[OptSpeedStep]));
  SetOptional(book, 14, kF, YesNo(r.Options[OptOptimiseStopOrder]));
  book.SetText(17, kD, r.TotalKmText);
  book.SetText(18, kD, r.LoadedKmText);
  book.SetText(19, kD, r.EmptyKmText);
  book.SetText(21, kD, r.TotalTimeText);
  book.SetText(22, kD, r.DrivingTimeText);
  book.SetText(23, kD, r.RestTimeText);
  book.SetText(22, kF, r.StopTimeText);
  book.SetText(23, kF, r.FuelTimeText);
  // The sum is taken in 64 bits before converting to double.
  book.SetNumber(25, kD, static_cast<double>(int64_t{r.Stops} + r.Rests + r.FuelStops));
  book.SetNumber(26, kD, r.Stops);
  book.SetNumber(27, kD, r.FuelStops);
  book.SetNumber(26, kF, r.Rests);
  book.SetText(30, kD, r.CostTexts[CostTollsText]);
  book.SetText(31, kD, r.CostTexts[CostFuelText]);
  book.SetText(32, kD, r.CostTexts[CostDriverText]);
  book.SetText(33, kD, r.CostTexts[CostRestsText]);
  book.SetText(34, kD, r.CostTexts[CostMaintenanceText]);
  book.SetText(30, kF, r.CostTexts[CostTyresText]);
  book.SetText(31, kF, r.CostTexts[CostDepreciationText]);
  book.SetText(32, kF, r.CostTexts[CostFixedText]);
  book.SetText(33, kF, r.CostTexts[CostOtherText]);
  book.SetText(34, kF, CostPerKmText(r, loc));
  // k counts the points written so far. The itinerary is read from index 1, and only origin, stop
  // and destination items are listed.
  int k = 0;
  for (int32_t i = 1; i <= UpperBound(r.Itinerary); ++i) {
    const DirectionItem& d = r.Itinerary[static_cast<size_t>(i)];
    if (d.ItemType != ItemOrigin && d.ItemType != ItemStop && d.ItemType != ItemDestination) continue;
    const int row = kFirstPointRow - 1 + k;
    // From the tenth point on, a stop overwrites row 45 with "9  ..." and clears its distance and
    // time. Example with 12 stops: the origin goes to row 37 and stops 1 to 8 to rows 38 to 45.
    // Stops 9 to 12 each rewrite row 45. The destination, as number 10, goes to row 46.
    if (k >= kListedPoints && d.ItemType == ItemStop) {
      // The row that stands for the stops left out carries no stop's distance or time.
      book.SetText(row, kC, std::to_string(k) + "  ...");
      book.SetText(row, kE, "");
      book.SetText(row, kF, "");
      continue;
    }
    ++k;
    book.SetText(row + 1, kC, " " + std::to_string(k) + "  " + d.Instruction);
    book.SetText(row + 1, kE, d.KmText);
    book.SetText(row + 1, kF, d.MinutesText);
  }
  book.SaveAs(target);
}

void WriteVehicleWorkbook(const std::filesystem::path& templateFile, const Sources& s, Date today,
                          const std::filesystem::path& target) {
  const auto& T = s.r.Vehicle.T;
  const auto& loc = s.locale;
  // rounded uses Rounded2. whole and two first round half to even at two places, so 0.125 becomes
  // 0.12 before formatting.
  auto rounded = [&](int i) { return Rounded2(T[static_cast<size_t>(i)], loc); };
  auto whole = [&](int i) { return NumberFormat::Whole(RoundHalfEven(T[static_cast<size_t>(i)], 2), loc); };
  auto two = [&](int i) { return NumberFormat::TwoDecimals(RoundHalfEven(T[static_cast<size_t>(i)], 2), loc); };
  auto book = platform::excel::ReportWorkbook::Open(templateFile);
  book.SetDate(3, kC, today);
  // Row and text pairs, all written in column D. Rows not listed keep the template's content.
  const std::pair<int, std::string> cells[] = {
      {8, Trim(s.r.Vehicle.name)},
      {9, s.vehicleType},
      {10, s.className},
      {11, NumberFormat::Shortest(T[36], loc) + " ejes     "},
      {12, rounded(0) + " metros"},
      {13, rounded(45) + " metros"},
      {14, rounded(1) + " metros"},
      {15, whole(40) + " Kg"},
      {16, s.loadUnit},
      {17, two(2) + " Kg"},
      {20, rounded(3) + " Km/L"},
      {21, rounded(41) + " Km/L"},
      {22, rounded(4) + " Litros"},
      {23, rounded(5) + " Minutos"},
      {24, NumberFormat::Money(T[34], loc)},
      {27, "$ " + whole(8)},
      {28, whole(9) + " Kms"},
      {29, "$ " + whole(48)},
      {30, whole(49) + " Kms"},
      {33, whole(6) + " Kms"},
      {34, "$ " + two(7)},
      {37, rounded(14) + " - " + rounded(20) + " - " + rounded(17) + "  (#)"},
      {38, whole(15) + " - " + whole(21) + " - " + whole(18) + "  Kms"},
      {39, "$" + two(16) + " - $" + two(22) + " - $" + two(19)},
      {42, "$ " + two(10)},
      {43, "$ " + two(11)},
      {44, "$ " + two(46)},
      {45, rounded(12) + " %"},
      {46, "$ " + two(13)},
      {49, rounded(23) + " Horas"},
      {50, rounded(24) + " Horas"},
      {51, "$ " + two(25)},
      {54, "$ " + two(26)},
      {55, "$ " + two(27)},
      {56, "$ " + two(28)},
      {57, "$ " + two(38)},
      {58, "$ " + two(29)},
      {61, "$ " + two(30)},
      {62, "$ " + two(31)},
      {63, "$ " + two(32)},
      {64, "$ " + two(37)},
      {65, "$ " + two(33)},
  };
  for (const auto& [row, text] : cells) book.SetText(row, kD, text);
  book.SaveAs(target);
}

void ExportRouteExcel(ExportContext& c) {
  MyLocations::ExportExcelReport(c.app, kRouteTemplate, [&](const std::filesystem::path& file, const std::filesystem::path& target) {
    // The template path and the target come from ExportExcelReport. The workbook is dated with
    // today's date.
    WriteRouteWorkbook(file, Gather(c, false), Today(), target);
  });
}

void ExportVehicleExcel(ExportContext& c) {
  MyLocations::ExportExcelReport(c.app, kVehicleTemplate, [&](const std::filesystem::path& file, const std::filesystem::path& target) {
    WriteVehicleWorkbook(file, Gather(c, false), Today(), target);
  });
}

}  // namespace RouteExports
