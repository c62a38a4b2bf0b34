/*
 * Draws the report's itinerary, toll-booth and trip-point tables from the route result's
 * itinerary, read from index 1 to its upper bound. Before each row NextRow moves y, and page
 * through its reference, so the caller learns the last page drawn on. Each row is boxes, an icon
 * and 7-point bold texts at fixed millimetre offsets from x. One Icons per section keeps, by item
 * type, the resource of a picture saved and added once, so later rows of that type only apply,
 * scale and place it.
 */
#include "app/reports/pdf/PdfTables.h"

#include <QFile>
#include <array>
#include <stdexcept>
#include <map>

#include "app/core/NumberFormat.h"
#include "app/vehicles/LoadUnits.h"
#include "app/core/TextHelpers.h"

namespace PdfReports {
namespace {

void Text(PdfContext& c, int page, double x, double y, int32_t colour, std::string_view text) {
  PdfWriteText(c, page, x, y, 7, kHelveticaBold, colour, text);
}

// One line of a cell: line breaks become blanks so that a row keeps its height.
std::string OneLine(std::string text) {
  // The text is a copy taken by value, so the caller's string is untouched; "A\r\nB" becomes "A
  // B" with two blanks.
  for (char& ch : text)
    if (ch == '\r' || ch == '\n') ch = ' ';
  return text;
}

// An item's text on its row: at most its first 70 characters and no wider than its column.
QString RowText(const PdfContext& c, const std::string& text, double width) {
  return Shortened(c, QString::fromStdString(OneLine(text)), 70, width);
}

// The icons of the item types: each drawn by the window and read into the document once per
// section, then placed on every row of its type (the document embeds it once).
class Icons {
 public:
  explicit Icons(PdfContext& c) : c_(c) {}
  void Place(int page, int type, double x, double y) {
    auto it = resources_.find(type);
    if (it == resources_.end()) {
      QImage icon;
      c_.Step("DirectionIcon", [&] { icon = c_.host.DirectionIcon(type); });
      const QString file = DataFile(c_, kIconPicture);
      int r = 0;
      c_.Step("SaveIcon", [&] {
        // The old file is removed first, and a null icon or a failed save throws, so AddImageFile
        // never reads a picture left by another type; if the step ends early r keeps 0.
        QFile::remove(file);
        if (icon.isNull() || !icon.save(file, "BMP")) throw std::runtime_error("icon not saved");
        r = c_.doc.AddImageFile(file);
      });
      // Even a 0 is stored, so a type whose picture failed is not tried again by this Icons and
      // its rows get no icon.
      it = resources_.emplace(type, r).first;
    }
    if (it->second == 0) return;
    int o = 0;
    c_.Step("ApplyResource", [&] { o = c_.doc.ApplyResource(page, it->second); });
    c_.Step("ScaleObject", [&] { c_.doc.ScaleObject(page, o, 30); });
    c_.Step("Locate", [&] { c_.doc.Locate(page, o, x, y); });
  }

 private:
  PdfContext& c_;
  std::map<int, int> resources_;  // item type: its picture's resource, 0 when none
};

// A row of the itinerary and toll-booth tables: its boxes, icon and five texts.
void ItemRow(PdfContext& c, Icons& icons, int page, double x, double y, int number, const DirectionItem& item,
             double firstColumn) {
  // The five boxes share top and bottom and start at x - 1; drawn widest first, each narrower one
  // leaves the right edge of the one before as a column line at 192, 167, 140, 113 and firstColumn
  // mm.
  for (double right : {192.0, 167.0, 140.0, 113.0, firstColumn})
    DrawBox(c, page, x - 1, y + 1.5, x + right, y - 4.5, kCellLine, 1, kWhite);
  icons.Place(page, item.ItemType, x + 10, y);
  Text(c, page, x, y, kLabel, std::to_string(number));
  // Never over the distance column.
  PdfWriteText(c, page, x + 15, y, 7, kHelveticaBold, kLabel, RowText(c, item.Instruction, 97.5));
  Text(c, page, x + 115, y, kLabel, OneLine(item.KmText));
  Text(c, page, x + 142, y, kLabel, OneLine(item.MinutesText));
  Text(c, page, x + 169, y, kLabel, OneLine(item.Info));
}

// The header box runs from y + 2 down to y - bottom and heads only the three right columns, at the
// same offsets as the row texts.
void TableHeader(PdfContext& c, int page, double x, double y, double bottom, const char* last) {
  DrawBox(c, page, x - 1, y + 2, x + 192, y - bottom, kCellLine, 1, kHeaderFill);
  Text(c, page, x + 115, y, kHeading, "Distancia");
  Text(c, page, x + 142, y, kHeading, "Tiempo");
  Text(c, page, x + 169, y, kHeading, last);
}

}  // namespace

void PdfItinerarySection(PdfContext& c, double x, double y, int& page) {
  TableHeader(c, page, x, y, 5, "Informaci\u00f3n");
  const auto& items = c.result().Itinerary;
  Icons icons(c);
  for (int32_t i = 1; i <= UpperBound(items); ++i) {
    NextRow(c, y, page, 6, 25);
    ItemRow(c, icons, page, x, y, i, items[i], 8);
  }
}

void PdfTollsSection(PdfContext& c, double x, double y, int& page) {
  TableHeader(c, page, x, y, 4.5, "Costo");
  const auto& items = c.result().Itinerary;
  Icons icons(c);
  // rows counts drawn toll rows only, and the row number comes from it: booths at itinerary items
  // 4 and 9 become rows 1 and 2, and zero rows leaves the notice below.
  int rows = 0;
  for (int32_t i = 1; i <= UpperBound(items); ++i) {
    if (items[i].ItemType != ItemTollBooth && items[i].ItemType != ItemTollBoothPlain) continue;
    NextRow(c, y, page, 6, 25);
    ItemRow(c, icons, page, x, y, ++rows, items[i], 7);
  }
  if (rows == 0)
    PdfWriteText(c, page, x, y - 20, 15, kHelveticaBold, kNotice, "No existen casetas de cobro en esta ruta.");
}

// The x received is ignored; the blocks always start 7 mm from the left.
void PdfStopsSection(PdfContext& c, double /*x*/, double y, int& page) {
  const RouteResult& r = c.result();
  const auto& items = r.Itinerary;
  const double x = 7;
  std::string unit = "Unidades";
  c.Step("LoadUnitName", [&] { unit = LoadUnits::LoadUnitName(&r.Vehicle); });
  Icons icons(c);
  // k numbers the stops in itinerary order for their "Parada #" headers; origin and destination
  // don't advance it.
  int k = 0;
  for (int32_t i = 1; i <= UpperBound(items); ++i) {
    const DirectionItem& item = items[i];
    if (item.ItemType != ItemOrigin && item.ItemType != ItemStop && item.ItemType != ItemDestination) continue;
    // The origin block stands at the y received; the test cannot break there.
    NextRow(c, y, page, i == 1 ? 0 : 35, 50);
    icons.Place(page, item.ItemType, x, y);
    DrawRule(c, page, x, x + 193, y - 4);
    // The comment box spans 140 by 23 mm (x + 53 to x + 193, y - 6 to y - 29); FitText gets 138 by
    // 22 so the text stays inside its outline.
    DrawBox(c, page, x + 53, y - 6, x + 193, y - 29, RGB(100, 100, 100), 0, kWhite);
    // Gross weight in tonnes: per-unit kg T[2] times the current load plus empty kg T[40], over
    // 1000, rounded half-even to two decimals; 25 kg x 400 units plus 8000 kg gives 10 + 8 = 18.
    const double weight = NumberFormat::RoundHalfEven(
        static_cast<float>(r.Vehicle.T[2] * item.Load / 1000 + r.Vehicle.T[40] / 1000.0), 2);
    std::string header, name, comment;
    double stay = 0, load = 0, unload = 0;
    if (item.ItemType == ItemOrigin) {
      header = "Origen";
      name = Trimmed(r.OriginName);
      comment = r.OriginComment;
      stay = r.OriginStayMinutes, load = r.OriginLoad, unload = r.OriginUnload;
    } else if (item.ItemType == ItemDestination) {
      header = "Destino";
      name = Trimmed(r.DestinationName);
      comment = r.DestinationComment;
      stay = r.DestinationStayMinutes, load = r.DestinationLoad, unload = r.DestinationUnload;
    } else {
      header = "Parada #" + std::to_string(++k);
      name = ValueAt(r.StopNames, item.StopIndex);
      comment = ValueAt(r.StopComments, item.StopIndex);
      stay = ValueAt(r.StopStayMinutes, item.StopIndex);
      load = ValueAt(r.StopLoads, item.StopIndex);
      unload = ValueAt(r.StopUnloads, item.StopIndex);
    }
    Text(c, page, x + 5, y, kLabel, header);
    Text(c, page, x + 26, y, kLabel, OneLine(name));
    // The comment is kept inside its box.
    const QString fitted = FitText(c, QString::fromStdString(comment), 7, 138, 22);
    PdfWriteText(c, page, x + 54, y - 6.5, 7, kHelveticaBold, RGB(100, 100, 100), fitted);
    const std::array<std::pair<const char*, std::string>, 7> rows = {{
        {"Distancia", OneLine(item.KmText)},
        {"Tiempo", OneLine(item.MinutesText)},
        {"Tiempo parado", TextHelpers::FormatDuration(stay)},
        {"Carga total actual", NumberFormat::General(item.Load) + " " + unit},
        {"Peso bruto veh", NumberFormat::General(weight) + " Toneladas"},
        {"Se carga", NumberFormat::General(load) + " " + unit},
        {"Se descarga", NumberFormat::General(unload) + " " + unit},
    }};
    // Rows are 3 mm apart except for 4 mm gaps after the stay time (12 to 16) and after the weight
    // (19 to 23).
    const double offsets[7] = {6, 9, 12, 16, 19, 23, 26};
    for (size_t j = 0; j < rows.size(); ++j) {
      Text(c, page, x, y - offsets[j], kLabel, rows[j].first);
      Text(c, page, x + 26, y - offsets[j], kValue, rows[j].second);
    }
  }
}

}  // namespace PdfReports
