/*
 * Imports points from an Excel worksheet into the document's saved places. CellText renders each
 * cell as text, and a row becomes a NewPlace through CoordinateRow or Rows::ZipCodeRow, which
 * consults the postal-code table only when IsNumeric accepts the code. Rows::Read walks the rows,
 * adds each place through AddLocation, previews it and reports counts to the ImportView, writing
 * into the ImportResult that ImportPoints then reads to choose its messages. ImportPoints wraps
 * every side effect in a named c.Step.
 */
#include "app/places/ExcelImport.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <optional>

#include "app/core/CoreSettings.h"
#include "app/core/TextHelpers.h"
#include "app/places/NumberText.h"
#include "app/places/ZipCodeTable.h"
#include "platform/excel/DateSerial.h"
#include "platform/excel/SheetReader.h"

namespace ExcelImport {
namespace {

using platform::excel::CellValue;
using platform::excel::Sheet;
using TextHelpers::Trim;

// An empty cell or an empty text.
bool Blank(const CellValue& v) { return v.empty() || (v.kind == CellValue::Kind::Text && v.text.empty()); }

// Fifteen significant digits as Excel hands a number over as text: '.' whatever the locale, an
// upper-case exponent.
std::string GeneralNumber(double v) {
  // Negative zero also compares equal to 0, so it is written "0" rather than "-0".
  if (v == 0) return "0";
  char buf[40];
  // Like %.15g: 0.1 + 0.2 comes out as "0.3", and 1e20 as "1e+20", which the upper-casing below
  // turns into "1E+20".
  const auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::general, 15);
  std::string s(buf, r.ec == std::errc() ? r.ptr : buf);
  for (char& ch : s) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
  return s;
}

std::string DateText(double serial) {
  const auto day = platform::excel::SerialToDate(serial);
  if (!day) return GeneralNumber(serial);
  char buf[40];
  std::snprintf(buf, sizeof buf, "%02u/%02u/%04d", static_cast<unsigned>(day->day()), static_cast<unsigned>(day->month()),
                static_cast<int>(day->year()));
  std::string text = buf;
  // The time part is rounded to whole seconds: 45000.75 leaves 0.75, that is 64800 seconds, "
  // 18:00:00"; a fraction that rounds to 86400 wraps to 00:00:00 through % 24 without moving the
  // date.
  const double fraction = serial - std::floor(serial);
  if (fraction > 0) {
    const long seconds = std::lround(fraction * 86400);
    std::snprintf(buf, sizeof buf, " %02ld:%02ld:%02ld", seconds / 3600 % 24, seconds / 60 % 60, seconds % 60);
    text += buf;
  }
  return text;
}

// Holds references to ImportPoints' locals and to the document, so it lives only inside that call;
// Read writes its counts into result, which the caller reads afterwards.
struct Rows {
  MyLocations::DocumentContext& c;
  const Sheet& sheet;
  const std::string& colour;
  ImportView& view;
  ImportResult& result;
  platform::gdi::PictureBox* preview;

  // By postal code: name, code, comments; the code looked up in the postal-code table.
  std::optional<NewPlace> ZipCodeRow(int32_t j, std::string& notFoundLine) {
    NewPlace p;
    p.name = Trim(CellText(sheet.Cell(j, 1)));
    const CellValue& codeCell = sheet.Cell(j, 2);
    const std::string code = Trim(CellText(codeCell));
    p.description = "(ZIPcode: " + code + ") \r\n" + Trim(CellText(sheet.Cell(j, 3)));
    // Only a code that reads whole as a number is looked up; a text code such as "AB-12" is listed
    // as not found.
    if (IsNumeric(codeCell)) {
      const std::filesystem::path table =
          std::filesystem::path(c.app().core.DataFolder.toStdString()) / RenderingZipCodes::kZipCodeFile;
      const RenderingZipCodes::ZipCodeRecord r = RenderingZipCodes::LookupZipCode(c.places.zipCodes, table, code);
      if (r.Place != "-" && r.Lon != 0) {
        p.lon = r.Lon;
        p.lat = r.Lat;
        p.description += "\r\n" + r.Place + ", " + r.State;
        return p;
      }
    }
    // For code 12345 and name Casa the listed line is "12345   (Nombre: Casa)".
    notFoundLine = code + "   (Nombre: " + p.name + ")";
    return std::nullopt;
  }

  // The new place drawn straight onto the visible map until its next repaint.
  void Preview(const NewPlace& p) {
    if (!preview) return;
    const MapView::ViewTransform& v = c.map().view;
    const double x = MapView::LonToMapX(v, p.lon);
    const double y = MapView::LatToMapY(v, p.lat);
    preview->FillStyle = platform::gdi::FillSolid;
    preview->FillColor = MyLocations::PlaceColour(colour);
    const double w = preview->TextWidth(p.name);
    // The same label a labelled place gets in DrawLocations, raised 20 units and drawn outside the
    // normal repaint.
    preview->Box(x, y + 40, x + w + 90, y + 250, platform::gdi::RGB(70, 70, 70));
    preview->ForeColor = 0;
    preview->CurrentX = x + 60;
    preview->CurrentY = y + 40;
    preview->Print(p.name);
    preview->Circle(x, y, 30, 0);
    c.host.ShowPreview();
  }

  void Read(Source source) {
    const int32_t limit = source == Source::ZipCodes ? kZipCodeRows : kCoordinateRows;
    for (int32_t row = 1; row <= limit; ++row) {
      // The first row whose columns A to C are all blank ends the read without setting
      // limitReached; a coordinate row with only column D filled counts as blank.
      if (Blank(sheet.Cell(row, 1)) && Blank(sheet.Cell(row, 2)) && Blank(sheet.Cell(row, 3))) return;
      result.processed = row;
      view.ShowProcessed(row);
      std::string notFoundLine;
      const std::optional<NewPlace> p =
          source == Source::ZipCodes ? ZipCodeRow(row, notFoundLine) : CoordinateRow(sheet, row);
      if (p) {
        // Refresh 0 keeps AddLocation from refilling the grid for each row; ImportPoints refills
        // it once at the end. A false return means the document is full: the row is counted
        // neither found nor not found, and reading stops.
        if (!MyLocations::AddLocation(c.places.locations, c.map().grid, c.app().core.counters, p->lon, p->lat,
                                      p->name, p->description, colour, 0)) {
          result.documentFull = true;
          return;
        }
        ++result.found;
        c.Step("Preview", [&] { Preview(*p); });
        view.ShowFound(result.found);
      } else {
        ++result.notFound;
        view.ShowNotFound(result.notFound, source == Source::ZipCodes ? &notFoundLine : nullptr);
      }
      view.RowDone();
    }
    // Reached only when every row up to the limit was read, even when the limit row was the last
    // filled one.
    result.limitReached = true;
  }
};

}  // namespace

std::string CellText(const CellValue& v) {
  switch (v.kind) {
    case CellValue::Kind::Number: return GeneralNumber(v.number);
    case CellValue::Kind::Date: return DateText(v.number);
    case CellValue::Kind::Boolean: return v.number != 0 ? "True" : "False";
    case CellValue::Kind::Text:
    case CellValue::Kind::Error: return v.text;
    default: return {};
  }
}

bool IsNumeric(const CellValue& v) {
  if (v.kind == CellValue::Kind::Number) return true;
  if (v.kind != CellValue::Kind::Text) return false;
  const std::string t = Trim(v.text);
  // from_chars rejects a leading '+', so it is stepped over: " +42 " reads as numeric, while a
  // lone "+" does not, since nothing is left to parse.
  const char* first = t.data() + (!t.empty() && t[0] == '+' ? 1 : 0);
  double value = 0;
  const auto [end, ec] = std::from_chars(first, t.data() + t.size(), value);
  return !t.empty() && ec == std::errc() && end == t.data() + t.size();
}

std::optional<NewPlace> CoordinateRow(const Sheet& sheet, int32_t i) {
  NewPlace p;
  p.name = Trim(CellText(sheet.Cell(i, 1)));
  const float lon = PlaceText::TypedCoordinate(Trim(CellText(sheet.Cell(i, 2))));
  const float lat = PlaceText::TypedCoordinate(Trim(CellText(sheet.Cell(i, 3))));
  p.description = Trim(CellText(sheet.Cell(i, 4)));
  if (lon == 0 || lat == 0) return std::nullopt;
  // Longitude 99.13 and latitude -19.43 give -99.13 and 19.43; a negative longitude is kept as it
  // is.
  p.lat = std::fabs(lat);
  p.lon = lon > 0 ? -lon : lon;
  return p;
}

std::string NothingFoundMessage(Source source) {
  return std::string("No se encontr\u00f3 ning\u00fan punto en el archivo. Se lee la primera hoja desde la fila 1, "
                     "con estas columnas en orden (A, B, C") +
         (source == Source::Coordinates ? ", D" : "") + "):\n" +
         (source == Source::ZipCodes ? kZipCodeColumns : kCoordinateColumns);
}

ImportResult ImportPoints(MyLocations::DocumentContext& c, Source source, const std::filesystem::path& file,
                          const std::string& colour, ImportView& view) {
  ImportResult result;
  platform::gdi::PictureBox* preview = nullptr;
  c.Step("PreviewFont", [&] {
    preview = c.host.PreviewMap();
    if (!preview) return;
    preview->FontName = "Arial";
    preview->FontSize = 8.5;
    preview->FontBold = false;
  });
  auto showCountry = [&c] {
    c.Step("ZoomToCountry", [&] { MapView::ZoomToCountry(c.map().view, c.map().map); });
    c.Step("PaintMap", [&] { c.host.PaintMap(); });
  };
  showCountry();
  c.Step("LockMainWindow", [&] { c.host.LockMainWindow(); });
  c.Step("ShowDone", [&] { view.ShowDone(""); });

  Sheet sheet;
  // A workbook that cannot be read marks the import failed and skips the rows.
  result.failed = !c.Step("ReadWorkbook", [&] { sheet = platform::excel::ReadFirstWorksheet(file); });
  if (!result.failed) {
    Rows rows{c, sheet, colour, view, result, preview};
    // A failed ReadRows step also marks it failed; places added before the failure stay in the
    // document.
    result.failed = !c.Step("ReadRows", [&] { rows.Read(source); });
  }
  // Read returns on a full document before setting limitReached, so at most one of the two
  // messages is shown.
  if (result.documentFull) {
    c.Step("PlaceLimitMessage", [&] {
      c.app().boxes->Message(QString::fromStdString(MyLocations::PlaceLimitMessage(result.found)),
                             QStringLiteral("Message"));
    });
  } else if (result.limitReached) {
    c.Step("LimitMessage", [&] {
      c.app().boxes->Message(source == Source::ZipCodes
                                 ? QStringLiteral("L\u00edmite excedido. 25,000 puntos importados.")
                                 : QStringLiteral("L\u00edmite excedido. 100,000 puntos importados."),
                             QStringLiteral("Message"));
    });
  }
  c.Step("Beep", [&] { c.host.Beep(); });
  c.Step("ShowDone", [&] {
    view.ShowDone(result.failed ? kImportFailedText
                                : std::to_string(result.found) + " puntos han sido importados con \u00e9xito.");
  });
  c.Step("FillLocationsGrid", [&] { MyLocations::FillLocationsGrid(c.places.locations); });
  showCountry();
  c.Step("UnlockMainWindow", [&] { c.host.UnlockMainWindow(); });
  // A full document that took no place gets the place-limit message instead of this one.
  if (!result.failed && result.found == 0 && !result.documentFull)
    c.Step("NothingFoundMessage", [&] { c.app().boxes->Message(QString::fromStdString(NothingFoundMessage(source))); });
  if (c.app().core.prefs[CoreSettings::SwitchTabs] == 1 && result.found > 0)
    c.Step("SelectTab", [&] { c.host.SelectTab(2); });
  return result;
}

}  // namespace ExcelImport
