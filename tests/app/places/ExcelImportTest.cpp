/*
 * Checks ImportPoints, which reads a worksheet in one of two layouts, postal codes or coordinates,
 * and adds a place for each row it can locate. Each test fills a sheet through the Import fixture,
 * runs the import against a test app, and then reads three things: the ImportResult counts, the
 * callbacks recorded by RecordingView, and the host calls and message boxes the import caused. The
 * tests cover how rows are parsed and trimmed, where an import ends, the limits on rows and on
 * places, what is cut so a save can store it, unreadable workbooks, and how CellText and IsNumeric
 * treat each kind of cell.
 */
#include "app/places/ExcelImport.h"

#include <gtest/gtest.h>

#include <cmath>

#include "app/core/CoreSettings.h"
#include "app/places/ExcelExport.h"
#include "app/places/SavedRouteFile.h"
#include "app/places/ZipCodeTable.h"
#include "platform/text/Cp1252.h"
#include "tests/app/core/CoreTestSupport.h"
#include "tests/support/TestEnv.h"
#include "tests/app/places/PlacesSheets.h"
#include "tests/app/places/RouteFileFixtures.h"

using namespace ExcelImport;
using platform::excel::CellValue;

namespace {

CellValue T(std::string s) { return CellValue::Text(std::move(s)); }
CellValue N(double v) { return CellValue::Number(v); }
// A default CellValue is an empty cell; rows use it to leave a column blank.
const CellValue E{};

// Keeps every view callback in call order so a test can compare the whole sequence; listed only
// grows when ShowNotFound is given a line.
struct RecordingView : ImportView {
  std::vector<int32_t> processed, found, notFound;
  std::vector<std::string> listed;
  std::vector<std::string> done;
  int rows = 0;
  void ShowProcessed(int32_t row) override { processed.push_back(row); }
  void ShowFound(int32_t n) override { found.push_back(n); }
  void ShowNotFound(int32_t n, const std::string* line) override {
    notFound.push_back(n);
    if (line) listed.push_back(*line);
  }
  void RowDone() override { ++rows; }
  void ShowDone(const std::string& text) override { done.push_back(text); }
};

struct Import {
  coretest::TestApp t;
  placestest::RecordingHost host;
  // Refers to members of t and host, so it must stay declared after them: members are built in
  // declaration order.
  MyLocations::DocumentContext c{*t, *t->map, t->vehicles, t->route, t->places, t->vehicleGrid, host};
  RecordingView view;
  std::filesystem::path file = t.dir / "puntos.xlsx";

  // Writes the postal-code data into the data folder so postal rows can be resolved, and so lookup
  // has a table to read.
  Import() { placestest::WriteZipCodes(*t, t.dataFolder().toStdString()); }
  // Each run rewrites the same file, so a second run in one fixture imports only its own rows; the
  // colour defaults to "255".
  ImportResult run(Source source, const placestest::SheetRows& rows, const std::string& colour = "255") {
    placestest::WriteSheet(file, rows);
    return ImportPoints(c, source, file, colour, view);
  }
  // The tests read places from index 1, and count() equals the highest index used, so slot 0 is
  // not one of the counted places.
  const MyLocations::SavedLocation& place(int i) { return t->places.locations.SavedLocations[static_cast<size_t>(i)]; }
  int count() { return t->places.locations.Count(); }
  // Reads the same postal table the import uses, giving the coordinates and place names a row
  // should have received.
  RenderingZipCodes::ZipCodeRecord lookup(const std::string& code) {
    RenderingZipCodes::ZipCodeTable table;
    return RenderingZipCodes::LookupZipCode(table, t.dataFolder().toStdString() + "/31305.stp", code);
  }
};

}  // namespace

TEST(ExcelImport, PostalCodesBecomePlacesAndTheRestIsListed) {
  Import im;
  im.t->core.prefs[CoreSettings::SwitchTabs] = 1;
  const ImportResult r = im.run(Source::ZipCodes, {
                                                      {T("Nombre"), T("Código Postal"), T("Comentarios")},
                                                      {T("  Cliente A "), N(44100), T("bodega ")},
                                                      {T("Cliente B"), T("01000")},
                                                      {T("Cliente C"), N(99999), T("x")},
                                                      {E, T("CP"), E},
                                                      {},
                                                      {T("después del vacío"), N(64000)},
                                                  });
  // The header row and the "CP" row count as processed rows. The empty row ends the import, so the
  // row after it is never read: 5 rows processed, of which 2 were found and 3 were not.
  EXPECT_EQ(r.processed, 5);
  EXPECT_EQ(r.found, 2);
  EXPECT_EQ(r.notFound, 3);
  EXPECT_FALSE(r.failed);
  EXPECT_FALSE(r.limitReached);
  EXPECT_EQ(im.view.processed, (std::vector<int32_t>{1, 2, 3, 4, 5}));
  // Each unfound postal row is listed as the code, three spaces, then "(Nombre: name)"; a blank
  // name leaves the parentheses empty.
  EXPECT_EQ(im.view.listed, (std::vector<std::string>{"Código Postal   (Nombre: Nombre)", "99999   (Nombre: Cliente C)",
                                                       "CP   (Nombre: )"}));
  EXPECT_EQ(im.view.rows, 5);
  ASSERT_EQ(im.count(), 2);
  const auto g = im.lookup("44100");
  // The name and the comment come in trimmed of their outer spaces, and "01000" given as text
  // keeps its leading zero and is found.
  EXPECT_EQ(im.place(1).Name, "Cliente A");
  EXPECT_EQ(im.place(1).Lon, g.Lon);
  EXPECT_EQ(im.place(1).Lat, g.Lat);
  // The description is laid out as "(ZIPcode: code) ", CR LF, the trimmed comment, CR LF, then
  // "place, state".
  EXPECT_EQ(im.place(1).Description, "(ZIPcode: 44100) \r\nbodega\r\n" + g.Place + ", " + g.State);
  EXPECT_EQ(im.place(1).Color, "255");
  const auto o = im.lookup("01000");
  EXPECT_EQ(im.place(2).Description, "(ZIPcode: 01000) \r\n\r\n" + o.Place + ", " + o.State);  // no comments
  EXPECT_EQ(im.t->core.counters.Locations, 2);
  EXPECT_EQ(im.t->places.locations.PlacesDirty, 1);
  // The view is first told an empty text, then the count of places imported.
  EXPECT_EQ(im.view.done, (std::vector<std::string>{"", "2 puntos han sido importados con \u00e9xito."}));
  EXPECT_TRUE(im.t.boxes->messages.empty());
  for (const char* call : {"Lock", "Beep", "Unlock", "SelectTab 2", "PaintMap"}) EXPECT_TRUE(im.host.Called(call)) << call;
  EXPECT_EQ(im.t->places.locations.grid.RowCount(), 2);
}

TEST(ExcelImport, CoordinatesAreTakenWestAndNorth) {
  Import im;
  im.t->core.prefs[CoreSettings::SwitchTabs] = 1;
  im.host.previewMap = im.t->map->Map2.get();
  // Positive longitudes and negative latitudes both come out as west and north: 99.13 and -19.43
  // give -99.13 and 19.43. Text with a decimal comma is read the same way.
  const ImportResult r = im.run(Source::Coordinates, {
                                                         {T("A"), N(99.13), N(-19.43), T(" c ")},
                                                         {T("B"), T("-99,13"), T("19,43")},
                                                         {T("C"), N(0), N(19)},
                                                         {T("D"), T("abc"), N(19)},
                                                         {E, E, E, T("solo comentario")},
                                                         {T("E"), N(-100), N(20)},
                                                     },
                                ExcelImport::kSystemSwatchColour);
  EXPECT_EQ(r.processed, 4);  // a row with only column 4 ends the import
  EXPECT_EQ(r.found, 2);
  EXPECT_EQ(r.notFound, 2);
  EXPECT_TRUE(im.view.listed.empty());
  // A zero longitude and a non-number are not found; coordinate rows are counted through
  // ShowNotFound without a line to list.
  EXPECT_EQ(im.view.notFound, (std::vector<int32_t>{1, 2}));
  ASSERT_EQ(im.count(), 2);
  for (int i : {1, 2}) {
    EXPECT_FLOAT_EQ(im.place(i).Lon, -99.13f);
    EXPECT_FLOAT_EQ(im.place(i).Lat, 19.43f);
    EXPECT_EQ(im.place(i).Color, "-2147483645");  // no colour picked: the swatch's system colour
  }
  EXPECT_EQ(im.place(1).Description, "c");
  // Each new place is previewed on the map: a label box in the swatch's colour beside it.
  EXPECT_EQ(im.host.previews, 2);
  const MapView::ViewTransform& v = im.t->map->view;
  // The point 30 right and 200 below the place's map position lies inside its label box.
  const double x = MapView::LonToMapX(v, -99.13), y = MapView::LatToMapY(v, 19.43);
  EXPECT_EQ(im.t->map->Map2->Point(x + 30, y + 200), MyLocations::PlaceColour(kSystemSwatchColour));
}

TEST(ExcelImport, NothingFoundStaysOnTheTab) {
  Import im;
  im.t->core.prefs[CoreSettings::SwitchTabs] = 1;
  const ImportResult r = im.run(Source::ZipCodes, {{T("x"), T("no")}});
  EXPECT_EQ(r.found, 0);
  EXPECT_EQ(im.view.done.back(), "0 puntos han sido importados con \u00e9xito.");
  // Although SwitchTabs is on, no tab is selected when nothing was found.
  EXPECT_FALSE(im.host.Called("SelectTab 2"));
}

TEST(ExcelImport, TheRowLimitEndsTheImportAndIsTold) {
  Import im;
  // One row more than the limit, and none of them can be found, so only the limit stops the
  // import.
  placestest::SheetRows rows(kZipCodeRows + 1, {T("n"), T("x")});
  const ImportResult r = im.run(Source::ZipCodes, rows);
  EXPECT_TRUE(r.limitReached);
  EXPECT_EQ(r.processed, kZipCodeRows);
  EXPECT_EQ(r.notFound, kZipCodeRows);
  ASSERT_EQ(im.t.boxes->messages.size(), 2u);
  EXPECT_EQ(im.t.boxes->messages[0].text, QStringLiteral("L\u00edmite excedido. 25,000 puntos importados."));
  EXPECT_EQ(im.t.boxes->messages[0].title, "Message");
  // No row was found either: the columns read are told after the limit.
  EXPECT_EQ(im.t.boxes->messages[1].text.toStdString(), NothingFoundMessage(Source::ZipCodes));
}

// A document never takes more places than a saved file can be opened with: the import stops at
// the limit and says how many it added.
TEST(ExcelImport, TheDocumentLimitEndsTheImportAndIsTold) {
  // room is the number of free places left below kMaxPlaces. Example: with room 2 and three rows,
  // A and B are added and C is refused, so the document is full and 2 are reported. Adding exactly
  // as many as there is room for does not count as full.
  const struct Case {
    int32_t room;
    int32_t added;
    bool full;
  } cases[] = {{3, 3, false}, {2, 2, true}, {0, 0, true}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.room);
    Import im;
    im.t->places.locations.SavedLocations.resize(static_cast<size_t>(SavedRouteFile::kMaxPlaces - k.room + 1));
    const ImportResult r =
        im.run(Source::Coordinates, {{T("A"), N(-99), N(19)}, {T("B"), N(-100), N(20)}, {T("C"), N(-101), N(21)}});
    EXPECT_EQ(r.found, k.added);
    EXPECT_EQ(r.documentFull, k.full);
    EXPECT_EQ(im.count(), SavedRouteFile::kMaxPlaces - k.room + k.added);
    if (!k.full) {
      EXPECT_TRUE(im.t.boxes->messages.empty());
      continue;
    }
    ASSERT_EQ(im.t.boxes->messages.size(), 1u);
    EXPECT_EQ(im.t.boxes->messages[0].text.toStdString(),
              "L\u00edmite excedido. Un documento guarda hasta 500,000 puntos; se agregaron " +
                  std::to_string(k.added) + ".");
  }
}

// An import that finds no point names the columns it reads; the places' own export is laid out
// otherwise (number, colour, name, longitude, latitude, description), so importing it finds none.
TEST(ExcelImport, FindingNoPointNamesTheColumnsRead) {
  Import im;
  // The export needs its template, so it is installed before the export workbook is written.
  placestest::InstallPlacesTemplate(*im.t, im.t.installFolder().toStdString());
  MyLocations::WritePlacesWorkbook(im.t.installFolder().toStdString() + "/Reporte7.xlsx", placestest::SamplePlaces(),
                                   im.file);
  struct Case {
    Source source;
    std::string columns;
  } cases[] = {
      {Source::Coordinates, "|  Nombre  |  Longitud (XX.XXXX)  |  Latitud (YY.YYYY)  |  Comentarios  |"},
      {Source::ZipCodes, "|  Nombre  |  C\u00f3digo Postal  |  Comentarios  |"},
  };
  for (const Case& k : cases) {
    im.t.boxes->messages.clear();
    // The view is reset so done.back() and the messages belong to this run only.
    im.view = RecordingView{};
    const ImportResult r = ImportPoints(im.c, k.source, im.file, "255", im.view);
    EXPECT_FALSE(r.failed);
    EXPECT_EQ(r.found, 0);
    EXPECT_GT(r.notFound, 0);
    EXPECT_EQ(im.view.done.back(), "0 puntos han sido importados con \u00e9xito.");
    ASSERT_EQ(im.t.boxes->messages.size(), 1u);
    const std::string text = im.t.boxes->messages[0].text.toStdString();
    // The title of this message differs from the one shown for the row limit.
    EXPECT_EQ(im.t.boxes->messages[0].title, "Mensaje");
    EXPECT_NE(text.find("No se encontr\u00f3 ning\u00fan punto"), std::string::npos) << text;
    EXPECT_NE(text.find(k.columns), std::string::npos) << text;
  }
  // A found point says nothing more; an unreadable workbook has its own line.
  im.t.boxes->messages.clear();
  // This run rewrites the file, so the exported workbook is gone and one point is found.
  im.run(Source::Coordinates, {{T("A"), N(-99.13), N(19.43)}});
  EXPECT_TRUE(im.t.boxes->messages.empty());
  // An unreadable workbook makes the import fail and shows no nothing-found message.
  tramanta::test::WriteFileBytes(im.file, "no es un libro");
  ImportPoints(im.c, Source::Coordinates, im.file, "255", im.view);
  EXPECT_TRUE(im.t.boxes->messages.empty());
}

// Names and comments of any length enter cut to what a save stores (a name of ß doubles in its
// key; a postal-code row's description adds the code and the place to the comment); a coordinate
// beyond what a single holds is no number.
TEST(ExcelImport, WhatARowBringsInCanBeSaved) {
  Import im;
  std::string longName;
  for (size_t i = 0; i < RecordIO::kMaxTextBytes; ++i) longName += "\xC3\x9F";  // the cell's limit of ß
  const std::string longComment(RecordIO::kMaxTextBytes, 'c');
  const ImportResult r = im.run(Source::Coordinates, {
                                                         {T(longName), N(-99.13), N(19.43), T(longComment)},
                                                         {T("inf"), T("1e39"), N(19.43)},
                                                         {T("inf lat"), N(-99.13), T("-3.5E+38")},
                                                         {T("borde"), T("-3.4E+38"), N(19.43)},
                                                     });
  // Only the row with the long name and the last row are found. "1e39" and "-3.5E+38" are beyond
  // what a float holds and count as not found, while "-3.4E+38" still fits.
  EXPECT_EQ(r.found, 2);
  EXPECT_EQ(r.notFound, 2);
  ASSERT_EQ(im.count(), 2);
  // The name stays whole while its upper-case key, where each ß becomes SS, is cut to
  // kMaxTextBytes characters.
  EXPECT_EQ(im.place(1).Name, longName);
  EXPECT_EQ(im.place(1).Key, std::string(RecordIO::kMaxTextBytes, 'S'));
  EXPECT_EQ(im.place(1).Description, longComment);
  EXPECT_FLOAT_EQ(im.place(2).Lon, -3.4e38f);
  for (int i = 1; i <= 2; ++i) {
    EXPECT_TRUE(std::isfinite(im.place(i).Lon) && std::isfinite(im.place(i).Lat)) << i;
    RecordIO::Writer w;
    EXPECT_NO_THROW(SavedRouteFile::WritePlace(w, im.place(i))) << i;
  }

  // A postal-code row: the description made of the code, the comment and the place is cut too.
  Import zip;
  zip.run(Source::ZipCodes, {{T("Cliente"), N(44100), T(longComment)}});
  ASSERT_EQ(zip.count(), 1);
  // Code, comment and place together exceed the limit, so the description is cut to exactly
  // kMaxTextBytes code points.
  EXPECT_EQ(platform::text::Utf8ToCodePoints(zip.place(1).Description).size(), RecordIO::kMaxTextBytes);
  RecordIO::Writer w;
  EXPECT_NO_THROW(SavedRouteFile::WritePlace(w, zip.place(1)));
}

TEST(ExcelImport, AWorkbookThatCannotBeReadIsNoSuccess) {
  Import im;
  im.t->places.locations.SavedLocations = placestest::SamplePlaces();
  // Both arbitrary bytes and an empty file fail; the fixture's places stay and the host is
  // unlocked afterwards.
  for (const std::string& bytes : {std::string("no es un libro"), std::string()}) {
    tramanta::test::WriteFileBytes(im.file, bytes);
    im.view = RecordingView{};
    const ImportResult r = ImportPoints(im.c, Source::Coordinates, im.file, "255", im.view);
    EXPECT_TRUE(r.failed);
    EXPECT_EQ(im.view.done.back(), kImportFailedText);
    EXPECT_EQ(im.count(), 5);  // the places held stay
    EXPECT_TRUE(im.host.Called("Unlock"));
  }
  im.view = RecordingView{};
  // A path that does not exist fails in the same way.
  EXPECT_TRUE(ImportPoints(im.c, Source::ZipCodes, im.t.dir / "no-existe.xlsx", "255", im.view).failed);
  EXPECT_EQ(im.view.done.back(), kImportFailedText);
}

TEST(ExcelImport, CellsReadAsExcelHandsThemOver) {
  struct Case {
    CellValue value;
    std::string text;
    bool numeric;
  } cases[] = {
      {N(44100), "44100", true},
      {N(-99.13), "-99.13", true},
      {N(0.1 + 0.2), "0.3", true},
      {N(1e20), "1E+20", true},
      {T(" 01000 "), " 01000 ", true},
      {T("44100a"), "44100a", false},
      {T(""), "", false},
      {CellValue::Date(45366), "15/03/2024", false},
      {CellValue::Boolean(true), "True", false},
      {CellValue::Error("#N/A"), "#N/A", false},
      {E, "", false},
  };
  // The same under a comma-decimal locale, as Qt sets it from the environment.
  for (const char* locale : tramanta::test::kNumericLocales) {
    tramanta::test::NumericLocale numbers(locale);
    if (!numbers.active()) continue;  // not installed here
    for (const Case& c : cases) {
      // CellText and IsNumeric must give the same answers under every numeric locale that is
      // installed.
      EXPECT_EQ(CellText(c.value), c.text) << locale;
      EXPECT_EQ(IsNumeric(c.value), c.numeric) << c.text << " " << locale;
    }
  }
}
