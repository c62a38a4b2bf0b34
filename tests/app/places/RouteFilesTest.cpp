/*
 * Tests opening, saving and merging route files through a document context bound to a test program
 * and a recording main window. Each test builds a Doc, scripts its fake dialogs' names and
 * answers, usually fills it with the sample document, then calls SaveRouteFile, OpenRouteFile,
 * MergeRouteFile or ClearDocument. The checks cover places, route, dirty flags, file name,
 * caption, messages and the recorded window calls. Files come from the document formatter, from
 * the legacy writer, or from patched bytes, so damaged and out-of-range values reach the reader. A
 * refused open or a failed save must leave the document, its unsaved work and any previous file as
 * they were.
 */
#include "app/places/RouteFiles.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <limits>
#include <utility>

#include "app/core/CoreSettings.h"
#include "app/map/MapTiles.h"
#include "app/places/SavedRouteFile.h"
#include "app/vehicles/VehicleGrid.h"
#include "tests/app/core/CoreTestSupport.h"
#include "tests/app/places/RouteFileFixtures.h"
#include "tests/app/route/ResultsTestSupport.h"
#include "tests/app/vehicles/FakeFileDialogs.h"

using namespace MyLocations;
using platform::ui::ReplaceAnswer;
namespace fs = std::filesystem;

namespace {

// Every expected Tile is computed on this grid. Doc installs it in the map, so opening and merging
// compute tiles on the same grid.
const MapView::TileGrid kTiles{10, 100, -118.f, 14.f, -86.f, 33.f};

// One test document: a program context, a recording host, and a DocumentContext built from both. c
// is declared after t and host, so both exist when it is built.
struct Doc {
  coretest::TestApp t;
  placestest::RecordingHost host;
  vehtest::FakeFileDialogs* dialogs = nullptr;
  DocumentContext c{*t, *t->map, t->vehicles, t->route, t->places, t->vehicleGrid, host};

  Doc() {
    // t takes ownership of the dialogs. dialogs keeps a raw pointer for scripting and inspection,
    // valid as long as t lives.
    auto d = std::make_unique<vehtest::FakeFileDialogs>();
    dialogs = d.get();
    t->dialogs = std::move(d);
    t->map->grid = kTiles;
    t->core.product.AppTitle = "Tramanta";
    // Three vehicles with entry 0 unused. The open test expects the saved route's vehicle,
    // "Tráiler 53", to be selected in the grid filled here.
    t->vehicles.resize(3);
    t->vehicles[1].name = "Auto";
    t->vehicles[2].name = "Tráiler 53";
    MyVehicles::FillVehiclesGrid(t->vehicleGrid, t->vehicles, t->core.VehicleClassTable);
  }
  PlacesList& places() { return t->places.locations; }
  RoutePlanning& route() { return t->route; }
  void pref(CoreSettings::PreferenceIndex i, int16_t v) { t->core.prefs[i] = v; }
  QString file(const std::string& name) const { return t.path(name); }
  // The sample document, changed and unsaved.
  void fill() {
    places().SavedLocations = placestest::SamplePlaces();
    // Both dirty flags are set, so the filled document counts as unsaved work.
    places().PlacesDirty = 1;
    route().result = placestest::SampleRoute();
    route().RouteAlerts = placestest::SampleAlerts();
    route().NomSections = placestest::SampleSections();
    route().RouteDirty = 1;
  }
  void write(const QString& path, const std::string& bytes) {
    tramanta::test::WriteFileBytes(path.toStdString(), bytes);
  }
  std::string read(const QString& path) { return tramanta::test::ReadFileBytes(path.toStdString()); }
  const std::vector<coretest::FakeBoxes::Shown>& messages() { return t.boxes->messages; }
};

// The sample places as a file gives them back: tiles recomputed from the positions.
SavedLocationList WithTiles(SavedLocationList places) {
  // Starts at 1 to skip the unused entry, and computes each tile on kTiles, the grid Doc installs.
  for (size_t i = 1; i < places.size(); ++i) places[i].Tile = MapView::TileOfPoint(kTiles, places[i].Lon, places[i].Lat);
  return places;
}

// The smallest file that opens: a version, a zero place count and a second zero.
std::string EmptyFile(double version) {
  RecordIO::Writer w;
  w.f64(version);
  w.i32(0);
  w.i32(0);
  return w.bytes();
}

}  // namespace

TEST(RouteFiles, ASavedDocumentOpensAsItWas) {
  Doc d;
  d.pref(CoreSettings::SwitchTabs, 1);
  d.pref(CoreSettings::FitRoute, 1);
  d.fill();
  const QString path = d.file("ruta.trv");
  d.dialogs->names = {path};
  // Save As shows the save dialog once, with the route-file title, extension and filter, and takes
  // the first scripted name.
  ASSERT_TRUE(SaveRouteFile(d.c, 1));
  EXPECT_EQ(d.dialogs->shown.size(), 1u);
  EXPECT_TRUE(d.dialogs->shown[0].save);
  EXPECT_EQ(d.dialogs->shown[0].spec.title, "Guardar Archivo");
  EXPECT_EQ(d.dialogs->shown[0].spec.defaultExt, "trv");
  EXPECT_EQ(d.dialogs->shown[0].spec.filter, "Archivo Tramanta (*.trv)|*.trv");
  EXPECT_EQ(d.places().PlacesDirty, 0);
  EXPECT_EQ(d.route().RouteDirty, 0);
  EXPECT_EQ(d.t->places.CurrentFileName, path);
  EXPECT_EQ(d.host.caption, "Tramanta - ruta.trv");
  EXPECT_EQ(d.t->core.counters.Files, 1);
  // 50 is the progress value given to ShowProgress.
  EXPECT_TRUE(d.host.Called("ShowProgress 50 Guardando archivo..."));

  // Clearing the recorded calls leaves only the open's calls for the checks below.
  ClearDocument(d.c);
  d.host.calls.clear();
  OpenRouteFile(d.c, path);
  EXPECT_TRUE(d.messages().empty());
  // Places come back with tiles recomputed from their positions, not the tile values SamplePlaces
  // holds.
  EXPECT_EQ(d.places().SavedLocations, WithTiles(placestest::SamplePlaces()));
  EXPECT_EQ(d.route().result, placestest::SampleRoute());
  EXPECT_EQ(d.route().RouteAlerts, placestest::SampleAlerts());
  EXPECT_EQ(d.route().NomSections, placestest::SampleSections());
  // The trip and options are set again from the route.
  const TripRequest& trip = d.route().trip;
  EXPECT_EQ(trip.OriginName, "Puebla");
  EXPECT_EQ(trip.DestinationLon, -96.13f);
  EXPECT_EQ(trip.StopNames, (std::vector<std::string>{"", "Perote", "Xalapa"}));
  EXPECT_EQ(trip.ClosurePoints, placestest::SampleRoute().ClosurePoints);
  EXPECT_EQ(trip.AvoidTolls, 1);
  EXPECT_EQ(trip.TruckRouting, 1);
  EXPECT_EQ(trip.NomOptimisation, 1);
  EXPECT_EQ(trip.SpeedStep, 2);
  // Speed step 2 is shown with a scroll value of 4.
  EXPECT_EQ(d.host.speedScroll, 4);
  // The grid selects the row of the route's vehicle; its shown name starts with a space.
  EXPECT_EQ(d.t->vehicleGrid.Rows()[static_cast<size_t>(d.t->vehicleGrid.SelectedRow())].name, " Tráiler 53");
  // End names are shown with two leading spaces.
  for (const char* call : {"NewDocument", "ShowProgress 50 Abriendo archivo...", "Lock", "ShowRouteResults",
                           "Origin [  Puebla]", "Destination [  Veracruz]", "FillStopsGrid", "PaintMap", "SelectTab 1",
                           "Unlock"})
    EXPECT_TRUE(d.host.Called(call)) << call;
  // With SwitchTabs on, a document holding a route selects tab 1 and not the places tab, 2.
  EXPECT_FALSE(d.host.Called("SelectTab 2"));
  EXPECT_TRUE(d.host.alertsEnabled);
  EXPECT_TRUE(d.host.sectionsEnabled);
  EXPECT_EQ(d.t->places.CurrentFileName, path);
  EXPECT_EQ(d.host.caption, "Tramanta - ruta.trv");
  EXPECT_EQ(d.places().PlacesDirty, 0);
  EXPECT_EQ(d.route().RouteDirty, 0);

  // "Guardar" writes to the open file without a dialog; "Guardar Como" always asks.
  d.places().PlacesDirty = 1;
  // Save with a current file name writes there: no dialog is shown and the dirty flag is cleared.
  EXPECT_TRUE(SaveRouteFile(d.c, 0));
  EXPECT_EQ(d.dialogs->shown.size(), 1u);
  EXPECT_EQ(d.places().PlacesDirty, 0);
  EXPECT_FALSE(SaveRouteFile(d.c, 1));  // no name this time
  EXPECT_EQ(d.dialogs->shown.size(), 2u);
}

// A file saved on a machine with comma decimals shows its texts as the program writes them here,
// beside the texts the program makes itself (the cost per km).
TEST(RouteFiles, ARouteSavedUnderAnotherLocaleShowsInTheProgramsFormat) {
  using resultstest::Local;
  Doc d;
  d.fill();
  RouteResult& r = d.route().result;
  // These texts use comma decimals, with '.' grouping thousands and ',' marking decimals.
  r.TotalKmText = "1.235 Kms";
  r.LoadedKmText = "999,50 Kms";
  r.CostTexts[CostTotalText] = "$ 14.378,32";
  r.CostTexts[CostFuelText] = "$ 17,81";
  r.CostTexts[CostTollsText] = "Sin tarifa";
  r.Itinerary[2].KmText = "80,00 Kms";
  r.Itinerary[2].Info = "$ 1.512,50";
  r.Itinerary[3].Info = "00h:20m";
  const QString path = d.file("coma.trv");
  d.dialogs->names = {path};
  ASSERT_TRUE(SaveRouteFile(d.c, 1));
  ClearDocument(d.c);
  OpenRouteFile(d.c, path);

  // Number texts come back in the program's format, while "Sin tarifa" and the time texts come
  // back unchanged. The numbers themselves are unaffected.
  const RouteResult& o = d.route().result;
  EXPECT_EQ(o.TotalKmText, Local("1,235 Kms"));
  EXPECT_EQ(o.LoadedKmText, Local("999.50 Kms"));
  EXPECT_EQ(o.CostTexts[CostTotalText], Local("$ 14,378.32"));
  EXPECT_EQ(o.CostTexts[CostFuelText], Local("$ 17.81"));
  EXPECT_EQ(o.CostTexts[CostTollsText], "Sin tarifa");
  EXPECT_EQ(o.Itinerary[2].KmText, Local("80.00 Kms"));
  EXPECT_EQ(o.Itinerary[2].Info, Local("$ 1,512.50"));
  EXPECT_EQ(o.Itinerary[3].Info, "00h:20m");
  EXPECT_EQ(o.TotalTimeText, placestest::SampleRoute().TotalTimeText);
  EXPECT_EQ(o.CostTotal, placestest::SampleRoute().CostTotal);
}

TEST(RouteFiles, TheReplaceQuestionAsksAgainOrStops) {
  struct Case {
    std::vector<ReplaceAnswer> answers;
    int dialogs;
    bool written;
  } cases[] = {
      {{ReplaceAnswer::Yes}, 1, true},
      {{ReplaceAnswer::No, ReplaceAnswer::Yes}, 2, true},  // the dialog again, the save counted again
      {{ReplaceAnswer::Cancel}, 1, false},
  };
  for (const Case& k : cases) {
    Doc d;
    // With confirmations on, saving over the existing file asks the scripted replace question.
    d.pref(CoreSettings::Confirm, 1);
    d.fill();
    const QString path = d.file("existe.trv");
    d.write(path, "previous");
    // Two names are scripted, so after a No the dialog can pick the same file again.
    d.dialogs->names = {path, path};
    d.dialogs->answers = {k.answers.begin(), k.answers.end()};
    EXPECT_EQ(SaveRouteFile(d.c, 0), k.written);
    EXPECT_EQ(static_cast<int>(d.dialogs->shown.size()), k.dialogs);
    // The files counter grows once per dialog shown, not per file written: 1 for Yes, 2 for No
    // then Yes, 1 for Cancel.
    EXPECT_EQ(d.t->core.counters.Files, k.dialogs);
    EXPECT_EQ(d.read(path) != "previous", k.written);
    EXPECT_EQ(d.places().PlacesDirty, k.written ? 0 : 1);
  }
}

// Whatever opening would refuse is never written: the previous file stays and the user is told.
TEST(RouteFiles, AFailedSaveKeepsThePreviousFileAndSaysSo) {
  const struct Case {
    const char* what;
    std::function<void(Doc&)> spoil;
  } cases[] = {
      {"a text longer than a record stores",
       [](Doc& d) { d.places().SavedLocations[1].Description = std::string(40'000, 'x'); }},
      {"one place more than a document holds",
       [](Doc& d) { d.places().SavedLocations.resize(SavedRouteFile::kMaxPlaces + 2); }},
      {"one alert row more than a route holds",
       [](Doc& d) { d.route().RouteAlerts.resize(SavedRouteFile::kMaxAlerts + 2); }},
      {"one section more than a route holds",
       [](Doc& d) { d.route().NomSections.resize(SavedRouteFile::kMaxSections + 2); }},
      {"a stay that is not a number",
       [](Doc& d) { d.route().result.StopStayMinutes[1] = std::numeric_limits<double>::quiet_NaN(); }},
      {"a position that is not a number",
       [](Doc& d) { d.route().result.Itinerary[1].Lon = std::numeric_limits<float>::infinity(); }},
      {"a date that is no date", [](Doc& d) { d.route().result.ResultDate = 1e300; }},
      {"a total km beyond any route", [](Doc& d) { d.route().result.TotalKm = 1e19; }},
  };
  // Each case starts from the sample document with a current file name, so Save writes without a
  // dialog. Each case spoils exactly one value.
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    Doc d;
    d.fill();
    const QString path = d.file("guardado.trv");
    d.write(path, "previous");
    d.t->places.CurrentFileName = path;
    k.spoil(d);
    EXPECT_FALSE(SaveRouteFile(d.c, 0));
    // The previous bytes stay: a refused document never replaces the file.
    EXPECT_EQ(d.read(path), "previous");
    ASSERT_EQ(d.messages().size(), 1u);
    EXPECT_EQ(d.messages()[0].text, kSaveFailedMessage);
    EXPECT_EQ(d.messages()[0].title, "Mensaje");
    // The flags stay set and no caption is set, so the work still shows as unsaved.
    EXPECT_EQ(d.places().PlacesDirty, 1);
    EXPECT_EQ(d.route().RouteDirty, 1);
    EXPECT_TRUE(d.host.caption.isEmpty());
    // The window is unlocked on failure too.
    EXPECT_TRUE(d.host.Called("Unlock"));
  }
  // At the limits the document saves and opens again.
  Doc full;
  full.fill();
  // Size kMaxPlaces + 1 holds kMaxPlaces places plus the unused entry 0, and the same holds for
  // alerts and sections.
  full.places().SavedLocations.resize(SavedRouteFile::kMaxPlaces + 1);
  full.route().RouteAlerts.resize(SavedRouteFile::kMaxAlerts + 1);
  full.route().NomSections.resize(SavedRouteFile::kMaxSections + 1);
  full.t->places.CurrentFileName = full.file("lleno.trv");
  ASSERT_TRUE(SaveRouteFile(full.c, 0));
  // Reads past the 8-byte version and parses with the document reader, so the counts are checked
  // directly.
  RecordIO::Reader back(full.read(full.file("lleno.trv")));
  back.f64();
  const SavedRouteFile::RouteDocument reopened = SavedRouteFile::ReadDocument(back);
  EXPECT_EQ(reopened.places.size(), SavedRouteFile::kMaxPlaces + 1u);
  EXPECT_EQ(reopened.alerts.size(), SavedRouteFile::kMaxAlerts + 1u);
  EXPECT_EQ(reopened.sections.size(), SavedRouteFile::kMaxSections + 1u);

  Doc d;
  d.fill();
  const QString path = d.file("guardado.trv");
  d.write(path, "previous");
  // A folder that cannot take the file: nothing is left beside the target either.
  d.places().SavedLocations = placestest::SamplePlaces();
  // A path inside folders that do not exist, so the write cannot happen.
  d.t->places.CurrentFileName = d.file("no/such/folder/x.trv");
  EXPECT_FALSE(SaveRouteFile(d.c, 0));
  EXPECT_EQ(d.messages().size(), 1u);
  // Any name containing ".tmp" in the test folder would be a file left behind by the failed save.
  for (const auto& e : fs::directory_iterator(d.t.dir.path()))
    EXPECT_EQ(e.path().string().find(".tmp"), std::string::npos) << e.path();
  EXPECT_EQ(d.read(path), "previous");
}

TEST(RouteFiles, ABadFileLosesNoUnsavedWork) {
  // A whole current-format document with a route, built by the formatter; one case below cuts it
  // short.
  const std::string whole = [] {
    const RouteResult r = placestest::SampleRoute();
    const auto a = placestest::SampleAlerts();
    const auto s = placestest::SampleSections();
    const SavedRouteFile::HeldRoute held{r, a, s};
    return SavedRouteFile::FormatDocument(placestest::SamplePlaces(), &held);
  }();
  std::string negative = EmptyFile(4.0);
  // Offset 8 is the place count after the 8-byte version; four 0xFF bytes make it -1.
  negative.replace(8, 4, std::string("\xFF\xFF\xFF\xFF", 4));
  struct Case {
    const char* what;
    std::string bytes;  // none: the file does not exist
    QString message;
  } cases[] = {
      {"version 2.0", EmptyFile(2.0), kWrongVersionMessage},
      {"cut short", whole.substr(0, whole.size() - 3), kUnreadableFileMessage},
      {"negative place count", negative, kUnreadableFileMessage},
      {"older file's places cut short", placestest::LegacyFileBytes(1.2, {{-99, 19, "a", "", "0"}}, 1).substr(0, 40),
       kUnreadableFileMessage},
      {"missing", "", kUnreadableFileMessage},
  };
  for (const Case& k : cases) {
    Doc d;
    d.fill();
    const QString path = d.file("malo.trv");
    // An empty byte string writes no file, so the open finds nothing.
    if (!k.bytes.empty()) d.write(path, k.bytes);
    OpenRouteFile(d.c, path);
    ASSERT_EQ(d.messages().size(), 1u) << k.what;
    EXPECT_EQ(d.messages()[0].text, k.message) << k.what;
    // NewDocument is never called, so the filled document stays, with its route still held at -1.
    EXPECT_FALSE(d.host.Called("NewDocument")) << k.what;
    EXPECT_EQ(d.places().SavedLocations, placestest::SamplePlaces()) << k.what;
    EXPECT_EQ(d.places().PlacesDirty, 1);
    EXPECT_EQ(d.route().result.RouteCalculated, -1);
    EXPECT_EQ(d.route().RouteAlerts, placestest::SampleAlerts());
    EXPECT_TRUE(d.t->places.CurrentFileName.isEmpty());
    EXPECT_TRUE(d.host.Called("Unlock")) << k.what;
  }
}

TEST(RouteFiles, UnsavedChangesAreOfferedForSavingFirst) {
  struct Case {
    SaveAnswer answer;
    bool saved, opened;
  } cases[] = {
      {SaveAnswer::Yes, true, false},  // saves, and the user opens again
      {SaveAnswer::No, false, true},
      {SaveAnswer::Cancel, false, false},
  };
  for (const Case& k : cases) {
    Doc d;
    d.pref(CoreSettings::Confirm, 1);
    d.fill();
    const QString current = d.file("actual.trv");
    d.t->places.CurrentFileName = current;
    const QString other = d.file("otro.trv");
    d.write(other, EmptyFile(4.0));
    // The one scripted answer to the question about the current document's unsaved changes.
    d.host.saveAnswers = {k.answer};
    OpenRouteFile(d.c, other);
    // The question comes before anything else the open does.
    EXPECT_EQ(d.host.calls.front(), "AskSaveChanges");
    // The current file exists only if the Yes answer saved to it.
    EXPECT_EQ(fs::exists(current.toStdString()), k.saved);
    EXPECT_EQ(d.host.Called("NewDocument"), k.opened);
    // 5 is the sample's places kept; 0 is the opened empty file.
    EXPECT_EQ(d.places().Count(), k.opened ? 0 : 5);
  }
  // Nothing unsaved, or confirmations off: no question.
  for (bool confirm : {true, false}) {
    Doc d;
    d.pref(CoreSettings::Confirm, confirm ? 1 : 0);
    // With confirmations on, the document is left empty, so nothing is unsaved. With them off, it
    // is filled and still not asked.
    if (!confirm) d.fill();
    const QString path = d.file("vacio.trv");
    d.write(path, EmptyFile(4.0));
    OpenRouteFile(d.c, path);
    EXPECT_FALSE(d.host.Called("AskSaveChanges"));
    EXPECT_TRUE(d.host.Called("NewDocument"));
  }
}

TEST(RouteFiles, AnEmptyFileGivesAnEmptyDocumentOnTheCountry) {
  Doc d;
  d.pref(CoreSettings::SwitchTabs, 1);
  d.fill();
  d.route().RouteDirty = 0;
  d.places().PlacesDirty = 0;
  const QString path = d.file("vacio.trv");
  d.write(path, EmptyFile(4.0));
  // An arbitrary scale, so equality below shows that the open set the view to the country's.
  d.t->map->view.Scale = 123;
  OpenRouteFile(d.c, path);
  EXPECT_EQ(d.places().Count(), 0);
  EXPECT_EQ(d.route().result.RouteCalculated, 0);
  EXPECT_EQ(UpperBound(d.route().RouteAlerts), 0);
  MapView::ViewTransform country;
  MapView::ZoomToCountry(country, d.t->map->map);
  EXPECT_EQ(d.t->map->view.Scale, country.Scale);
  EXPECT_FALSE(d.host.Called("SelectTab 2"));  // no places
  EXPECT_FALSE(d.host.Called("ShowRouteResults"));
  EXPECT_FALSE(d.host.alertsEnabled);
  EXPECT_EQ(d.t->places.CurrentFileName, path);
  // A file with places only switches to the places tab.
  Doc e;
  e.pref(CoreSettings::SwitchTabs, 1);
  e.places().SavedLocations = placestest::SamplePlaces();
  const QString places = e.file("lugares.trv");
  // A file with places and no route: the held route pointer is null.
  e.write(places, SavedRouteFile::FormatDocument(placestest::SamplePlaces(), nullptr));
  e.places().PlacesDirty = 0;
  OpenRouteFile(e.c, places);
  EXPECT_TRUE(e.host.Called("SelectTab 2"));
  EXPECT_EQ(e.places().Count(), 5);
}

TEST(RouteFiles, ACancelledOpenDialogChangesNothingButShowsTheDocumentAgain) {
  Doc d;
  d.fill();
  // An empty path makes the open ask for a file. The fake dialog has no scripted names, so the
  // dialog is cancelled.
  OpenRouteFile(d.c, QString());
  ASSERT_EQ(d.dialogs->shown.size(), 1u);
  EXPECT_FALSE(d.dialogs->shown[0].save);
  EXPECT_EQ(d.dialogs->shown[0].spec.title, "Abrir archivo");
  EXPECT_FALSE(d.host.Called("NewDocument"));
  EXPECT_EQ(d.places().SavedLocations, placestest::SamplePlaces());
  EXPECT_TRUE(d.host.Called("Origin [  ]"));  // the held route's controls set again from the trip
  EXPECT_TRUE(d.host.Called("Unlock"));
  EXPECT_TRUE(d.messages().empty());
}

TEST(RouteFiles, AMergeAppendsThePlacesAndIgnoresTheRoute) {
  Doc d;
  d.fill();
  d.places().PlacesDirty = 0;
  d.t->places.CurrentFileName = d.file("actual.trv");
  // Three places at longitudes -100, -101 and -102, after the unused entry 0.
  SavedLocationList three(1);
  for (int i = 1; i <= 3; ++i) three.push_back({-99.f - i, 19.f, 0, "M" + std::to_string(i), "M", "", "255", 1});
  RouteResult other = placestest::SampleRoute();
  other.Title = "otra";
  const std::vector<RouteAlert> noAlerts(1);
  const std::vector<NomSection> noSections(1);
  // The merged file also carries a route titled "otra" that must not replace the document's route.
  const SavedRouteFile::HeldRoute held{other, noAlerts, noSections};
  const QString path = d.file("mezcla.trv");
  d.write(path, SavedRouteFile::FormatDocument(three, &held));
  d.dialogs->names = {path};
  MergeRouteFile(d.c);
  EXPECT_EQ(d.dialogs->shown[0].spec.title, "Mezclar archivo");
  ASSERT_EQ(d.places().Count(), 8);
  const SavedLocationList before = placestest::SamplePlaces();
  // The existing five places keep indexes 1 to 5, and the merged ones follow at 6 to 8.
  for (size_t i = 1; i <= 5; ++i) EXPECT_EQ(d.places().SavedLocations[i], before[i]);
  EXPECT_EQ(d.places().SavedLocations[6].Name, "M1");
  // Place 8 is M3 at -102, with its tile computed on kTiles during the merge.
  EXPECT_EQ(d.places().SavedLocations[8].Tile, MapView::TileOfPoint(kTiles, -102.f, 19.f));
  EXPECT_EQ(d.route().result.Title, "Puebla - Veracruz");
  EXPECT_EQ(d.route().RouteAlerts, placestest::SampleAlerts());
  EXPECT_EQ(d.places().PlacesDirty, 1);
  // A merge detaches the document from its file: the name is cleared, the caption shows only the
  // title, and the places are dirty.
  EXPECT_TRUE(d.t->places.CurrentFileName.isEmpty());
  EXPECT_EQ(d.host.caption, "Tramanta");
  EXPECT_TRUE(d.host.Called("ShowProgress 50 Mezclando archivo..."));

  // Older files are not merged.
  const QString old = d.file("vieja.trv");
  // A 1.2 file is refused with the wrong-version message, and the count stays 8.
  d.write(old, placestest::LegacyFileBytes(1.2, {{-99, 19, "a", "", "0"}}));
  d.dialogs->names = {old};
  MergeRouteFile(d.c);
  ASSERT_EQ(d.messages().size(), 1u);
  EXPECT_EQ(d.messages()[0].text, kWrongVersionMessage);
  EXPECT_EQ(d.places().Count(), 8);
}

// A merge takes no more places than a saved document can be opened with, and says how many.
TEST(RouteFiles, AMergeStopsAtTheMostPlacesADocumentHolds) {
  SavedLocationList three(1);
  for (int i = 1; i <= 3; ++i) three.push_back({-99.f - i, 19.f, 0, "M" + std::to_string(i), "M", "", "255", 1});
  // room is how many more places fit; added is how many of the three the merge takes: 3 with room
  // 3, 1 with room 1, 0 with none.
  for (auto [room, added] : {std::pair{3, 3}, std::pair{1, 1}, std::pair{0, 0}}) {
    SCOPED_TRACE(room);
    Doc d;
    // kMaxPlaces - room places plus the unused entry 0.
    d.places().SavedLocations.resize(static_cast<size_t>(SavedRouteFile::kMaxPlaces - room + 1));
    const QString path = d.file("mezcla.trv");
    d.write(path, SavedRouteFile::FormatDocument(three, nullptr));
    d.dialogs->names = {path};
    MergeRouteFile(d.c);
    EXPECT_EQ(d.places().Count(), SavedRouteFile::kMaxPlaces - room + added);
    if (added == 3) {
      EXPECT_TRUE(d.messages().empty());
      continue;
    }
    ASSERT_EQ(d.messages().size(), 1u);
    EXPECT_EQ(d.messages()[0].text.toStdString(),
              "L\u00edmite excedido. Un documento guarda hasta 500,000 puntos; se agregaron " + std::to_string(added) +
                  ".");
  }
}

TEST(RouteFiles, AnOlderFileOpensAsPlacesAndATripToCalculate) {
  Doc d;
  d.pref(CoreSettings::SwitchTabs, 1);
  const QString path = d.file("vieja.trv");
  // One place and, with route flag 1, the trip of a default LegacyRouteSpec.
  d.write(path, placestest::LegacyFileBytes(1.2, {{-99.13f, 19.43f, "Oficina", "centro", "255"}}, 1));
  OpenRouteFile(d.c, path);
  EXPECT_TRUE(d.messages().empty());
  ASSERT_EQ(d.places().Count(), 1);
  EXPECT_EQ(d.places().SavedLocations[1].Tile, MapView::TileOfPoint(kTiles, -99.13f, 19.43f));
  const TripRequest& t = d.route().trip;
  EXPECT_EQ(t.OriginName, "Puebla");
  EXPECT_EQ(Trip::StopCount(t), 2);
  // Stop 2 gets the generated name "Parada #2".
  EXPECT_EQ(t.StopNames[2], "Parada #2");
  // The older route comes in only as a trip: nothing is calculated, and no file name is kept, so
  // Save has to ask for one.
  EXPECT_EQ(d.route().result.RouteCalculated, 0);
  EXPECT_TRUE(d.t->places.CurrentFileName.isEmpty());
  EXPECT_EQ(d.host.caption, "Tramanta");
  // Tab 0 then tab 2 are selected; speed step 2 shows with scroll 4, as in the current-format
  // test.
  for (const char* call : {"SelectTab 0", "ShowTripOptions 4", "Origin [  Puebla]", "Destination [  Veracruz]",
                           "FillStopsGrid", "SelectTab 2", "Unlock"})
    EXPECT_TRUE(d.host.Called(call)) << call;
  EXPECT_EQ(d.places().PlacesDirty, 0);
  EXPECT_EQ(d.route().RouteDirty, 0);

  // Saving asks for a name and writes a 4.0 file with the places and no route.
  const QString saved = d.file("nueva.trv");
  d.dialogs->names = {saved};
  ASSERT_TRUE(SaveRouteFile(d.c, 0));
  RecordIO::Reader r(d.read(saved));
  EXPECT_EQ(r.f64(), 4.0);
  const SavedRouteFile::RouteDocument doc = SavedRouteFile::ReadDocument(r);
  // Two entries: the unused 0 and the one place.
  EXPECT_EQ(doc.places.size(), 2u);
  // A zero route flag: no route is written.
  EXPECT_EQ(doc.routeFlag, 0);
}

TEST(RouteFiles, AnOlderFileWithADamagedRouteOpensWithItsPlaces) {
  Doc d;
  d.fill();
  const QString path = d.file("vieja.trv");
  const std::string whole = placestest::LegacyFileBytes(1.2, {{-99.13f, 19.43f, "Oficina", "centro", "255"}}, 1);
  // Cut at 120 bytes, past the one place and inside the route data. The place is kept, the trip
  // stays empty, and no message is shown.
  d.write(path, whole.substr(0, 120));
  OpenRouteFile(d.c, path);
  EXPECT_TRUE(d.messages().empty());
  EXPECT_TRUE(d.host.Called("NewDocument"));
  ASSERT_EQ(d.places().Count(), 1);
  EXPECT_EQ(d.places().SavedLocations[1].Name, "Oficina");
  EXPECT_EQ(d.places().SavedLocations[1].Tile, MapView::TileOfPoint(kTiles, -99.13f, 19.43f));
  EXPECT_EQ(Trip::StopCount(d.route().trip), 0);
  EXPECT_TRUE(d.route().trip.OriginName.empty());
  EXPECT_EQ(d.route().result.RouteCalculated, 0);
  EXPECT_TRUE(d.host.Called("Unlock"));
}

namespace {

// A 4.0 file of one place whose name and description are stored with lengths beyond what a
// save stores (the stored length field goes to 65,535).
std::string LongTextFile(size_t length) {
  RecordIO::Writer w;
  w.f64(4.0);
  w.i32(1);
  w.f32(-99.f);
  w.f32(19.f);
  // A zero before the texts; the name, key and description follow, each with a 16-bit length.
  w.i32(0);
  for (char c : {'n', 'N', 'd'}) {
    // The length is cast to 16 bits, so 65535 is the largest length that stays whole.
    w.u16(static_cast<uint16_t>(length));
    w.rawBytes(std::string(length, c));
  }
  w.str("255");
  w.u8(1);
  w.i32(0);
  return w.bytes();
}

}  // namespace

// Texts longer than a save stores are cut as they enter, so the document can be saved again.
TEST(RouteFiles, WhatAFileBringsInCanBeSavedAgain) {
  const std::string sharpS(20000, '\xDF');  // ß: its upper case SS doubles the key
  struct Case {
    const char* what;
    std::string bytes;
    bool merge;
  } cases[] = {
      {"open", LongTextFile(40000), false},
      {"merge", LongTextFile(65535), true},
      {"older file", placestest::LegacyFileBytes(1.0, {{-99.f, 19.f, "", "", "255"}}), false},
  };
  // The older file's name is stored as 20,000 bytes of ß.
  std::string& older = cases[2].bytes;
  // Offset 24 (version 8, count 4, filler 4, position 8) holds the empty name's 2-byte length. It
  // is replaced by a new length followed by the ß bytes.
  older.replace(8 + 4 + 4 + 8, 2, std::string("\x20\x4E", 2) + sharpS);
  for (const Case& k : cases) {
    Doc d;
    const QString path = d.file("largo.trv");
    d.write(path, k.bytes);
    if (k.merge) {
      d.dialogs->names = {path};
      MergeRouteFile(d.c);
    } else {
      OpenRouteFile(d.c, path);
    }
    ASSERT_TRUE(d.messages().empty()) << k.what;
    ASSERT_EQ(d.places().Count(), 1) << k.what;
    const SavedLocation& p = d.places().SavedLocations[1];
    // The key, the longest text because ß's upper case doubles it, must fit in what a save stores.
    EXPECT_LE(p.Key.size(), RecordIO::kMaxTextBytes) << k.what;
    const QString saved = d.file("guardado.trv");
    d.dialogs->names = {saved};
    EXPECT_TRUE(SaveRouteFile(d.c, 1)) << k.what;
    EXPECT_TRUE(d.messages().empty()) << k.what;
    RecordIO::Reader r(d.read(saved));
    r.f64();
    // What the file brought in saves and reads back unchanged.
    EXPECT_EQ(SavedRouteFile::ReadDocument(r).places[1], p) << k.what;
  }
}

// The file image with the bytes of the first marker value replaced by those of value: the writer
// never stores what is not a number, so a damaged file is made by hand.
template <class T>
std::string Spoiled(std::string bytes, T marker, T value) {
  // Searches for the marker's bytes in memory order and replaces the first match. If the marker is
  // absent, the test fails and the bytes are returned unchanged.
  const std::string from(reinterpret_cast<const char*>(&marker), sizeof marker);
  const size_t at = bytes.find(from);
  EXPECT_NE(at, std::string::npos);
  if (at != std::string::npos) bytes.replace(at, sizeof value, reinterpret_cast<const char*>(&value), sizeof value);
  return bytes;
}

// A position, stay or load that is not a number refuses a current file whole (open and merge);
// an older file keeps the places read before it.
TEST(RouteFiles, ValuesThatAreNotNumbersAreRefused) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  const float marker = 123.4567f;
  const double markerD = 7654.321, nanD = std::numeric_limits<double>::quiet_NaN();
  const double infD = std::numeric_limits<double>::infinity();
  SavedLocationList nanPlace = placestest::SamplePlaces();
  // Place 3's latitude is set to the marker so its bytes can be found and turned into NaN.
  nanPlace[3].Lat = marker;
  const std::string placesOnly = Spoiled(SavedRouteFile::FormatDocument(nanPlace, nullptr), marker, nan);
  auto withRoute = [](const std::function<void(RouteResult&, std::vector<RouteAlert>&, std::vector<NomSection>&)>& spoil) {
    RouteResult r = placestest::SampleRoute();
    auto a = placestest::SampleAlerts();
    auto s = placestest::SampleSections();
    spoil(r, a, s);
    const SavedRouteFile::HeldRoute held{r, a, s};
    return SavedRouteFile::FormatDocument(placestest::SamplePlaces(), &held);
  };
  auto position = [&](const std::function<void(RouteResult&, std::vector<RouteAlert>&, std::vector<NomSection>&)>& at,
                      float value) { return Spoiled(withRoute(at), marker, value); };
  // Double fields use the double marker; the float fields above use the float one.
  auto figure = [&](const std::function<void(RouteResult&)>& at, double value) {
    return Spoiled(withRoute([&](RouteResult& r, auto&, auto&) { at(r); }), markerD, value);
  };
  const std::pair<const char*, std::string> refused[] = {
      {"place", placesOnly},
      {"origin", position([&](RouteResult& r, auto&, auto&) { r.OriginPoint.Lon = marker; }, inf)},
      {"stop", position([&](RouteResult& r, auto&, auto&) { r.StopPoints[1].Lat = marker; }, nan)},
      {"closure", position([&](RouteResult& r, auto&, auto&) { r.ClosurePoints = {{}, {-99.f, marker}}; }, nan)},
      {"route line", position([&](RouteResult& r, auto&, auto&) { r.RoutePieces[1].Lons[0] = marker; }, -inf)},
      {"itinerary", position([&](RouteResult& r, auto&, auto&) { r.Itinerary[2].Lat = marker; }, nan)},
      {"alert", position([&](RouteResult&, auto& a, auto&) { a[1].Lon = marker; }, nan)},
      {"section", position([&](RouteResult&, auto&, auto& s) { s[2].EndLat = marker; }, inf)},
      // Stays and loads go into the trip and on to the engine.
      {"origin stay", figure([&](RouteResult& r) { r.OriginStayMinutes = markerD; }, nanD)},
      {"origin load", figure([&](RouteResult& r) { r.OriginLoad = markerD; }, infD)},
      {"destination unload", figure([&](RouteResult& r) { r.DestinationUnload = markerD; }, -infD)},
      {"stop stay", figure([&](RouteResult& r) { r.StopStayMinutes[1] = markerD; }, infD)},
      {"stop load", figure([&](RouteResult& r) { r.StopLoads[1] = markerD; }, nanD)},
      {"stop unload", figure([&](RouteResult& r) { r.StopUnloads[1] = markerD; }, nanD)},
      {"vehicle value", position([&](RouteResult& r, auto&, auto&) { r.Vehicle.T[60] = marker; }, nan)},
      {"older place", placestest::LegacyFileBytes(1.0, {{-99.f, 19.f, "a", "", "0"}, {nan, 19.f, "b", "", "0"}})},
  };
  for (const auto& [what, bytes] : refused) {
    Doc d;
    d.fill();
    const QString path = d.file("nan.trv");
    d.write(path, bytes);
    OpenRouteFile(d.c, path);
    ASSERT_EQ(d.messages().size(), 1u) << what;
    EXPECT_EQ(d.messages()[0].text, kUnreadableFileMessage) << what;
    // Every refusal leaves the filled sample places as they were.
    EXPECT_EQ(d.places().SavedLocations, placestest::SamplePlaces()) << what;
  }
  Doc m;
  m.fill();
  const QString path = m.file("nan.trv");
  m.write(path, placesOnly);
  m.dialogs->names = {path};
  // The merge refuses the same file and adds nothing.
  MergeRouteFile(m.c);
  ASSERT_EQ(m.messages().size(), 1u);
  EXPECT_EQ(m.messages()[0].text, kUnreadableFileMessage);
  EXPECT_EQ(m.places().SavedLocations, placestest::SamplePlaces());

  // An older file's trip with a stop that is not a number: the places, no trip.
  placestest::LegacyRouteSpec spec;
  // stopLats[1] is the second stop's latitude. The place is kept and the trip dropped, with no
  // message.
  spec.stopLats[1] = nan;
  Doc d;
  const QString old = d.file("vieja.trv");
  d.write(old, placestest::LegacyFileBytes(1.2, {{-99.f, 19.f, "a", "", "0"}}, 1, spec));
  OpenRouteFile(d.c, old);
  EXPECT_TRUE(d.messages().empty());
  EXPECT_EQ(d.places().Count(), 1);
  EXPECT_EQ(Trip::StopCount(d.route().trip), 0);
  EXPECT_TRUE(d.route().trip.OriginName.empty());
}

// The date, the km, the options and the other figures of a route: a value that is no number or
// beyond its field's range refuses the file whole, before the document changes; the window would
// otherwise show a date such as 23/08/2045285395 and save it again.
TEST(RouteFiles, ARouteFigureOutOfItsRangeRefusesTheFile) {
  const double markerD = 7654.321, nanD = std::numeric_limits<double>::quiet_NaN();
  const float marker = 123.4567f;
  auto withRoute = [](const std::function<void(RouteResult&, std::vector<RouteAlert>&)>& change) {
    RouteResult r = placestest::SampleRoute();
    auto a = placestest::SampleAlerts();
    const auto s = placestest::SampleSections();
    change(r, a);
    const SavedRouteFile::HeldRoute held{r, a, s};
    return SavedRouteFile::FormatDocument(placestest::SamplePlaces(), &held);
  };
  auto figure = [&](const std::function<void(RouteResult&)>& at, double value) {
    return Spoiled(withRoute([&](RouteResult& r, auto&) { at(r); }), markerD, value);
  };
  const std::pair<const char*, std::string> refused[] = {
      {"date NaN", figure([&](RouteResult& r) { r.ResultDate = markerD; }, nanD)},
      {"date 1e300", figure([&](RouteResult& r) { r.ResultDate = markerD; }, 1e300)},
      {"date far in the future", figure([&](RouteResult& r) { r.ResultDate = markerD; }, 7.4e11)},
      {"total km NaN", figure([&](RouteResult& r) { r.TotalKm = markerD; }, nanD)},
      {"total km 1e300", figure([&](RouteResult& r) { r.TotalKm = markerD; }, 1e300)},
      {"total cost -1e19", figure([&](RouteResult& r) { r.CostTotal = markerD; }, -1e19)},
      {"item load 1e19", figure([&](RouteResult& r) { r.Itinerary[3].Load = markerD; }, 1e19)},
      {"piece load NaN", figure([&](RouteResult& r) { r.RoutePieces[0].Load = markerD; }, nanD)},
      {"speed option NaN",
       Spoiled(withRoute([&](RouteResult& r, auto&) { r.Options[OptSpeedStep] = marker; }), marker,
               std::numeric_limits<float>::quiet_NaN())},
      {"alert km 1e19", Spoiled(withRoute([&](RouteResult&, auto& a) { a[2].Km = marker; }), marker, 1e19f)},
      {"alert km NaN", Spoiled(withRoute([&](RouteResult&, auto& a) { a[2].Km = marker; }), marker,
                               std::numeric_limits<float>::quiet_NaN())},
      {"alert km negative", Spoiled(withRoute([&](RouteResult&, auto& a) { a[2].Km = marker; }), marker, -0.5f)},
  };
  for (const auto& [what, bytes] : refused) {
    SCOPED_TRACE(what);
    Doc d;
    d.fill();
    const QString path = d.file("fuera.trv");
    d.write(path, bytes);
    OpenRouteFile(d.c, path);
    ASSERT_EQ(d.messages().size(), 1u);
    EXPECT_EQ(d.messages()[0].text, kUnreadableFileMessage);
    // The refusal comes before the document changes: NewDocument is not called, the places and
    // route stay as sampled, no file name is set, and the window is unlocked.
    EXPECT_FALSE(d.host.Called("NewDocument"));
    EXPECT_EQ(d.places().SavedLocations, placestest::SamplePlaces());
    EXPECT_EQ(d.route().result, placestest::SampleRoute());
    EXPECT_TRUE(d.t->places.CurrentFileName.isEmpty());
    EXPECT_TRUE(d.host.Called("Unlock"));
  }
}
