/*
 * Carries the document between the open window and saved-route files through three entry points:
 * saving, opening and merging. Each one asks for a path through the file dialogs when it needs
 * one, locks the main window and shows progress while it works, and at the end hides progress and
 * unlocks. Every host call and file operation goes through c.Step under a name, and each result is
 * taken only after the read step has filled it. Opening reads the file whole into an OpenedFile,
 * clears the document, and then takes either the current or the legacy contents.
 * ShowOpenedDocument then redraws the trip, route, places and tabs from the new state.
 */
#include "app/places/RouteFiles.h"

#include <QFileInfo>
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <limits>
#include <optional>
#include <stdexcept>

#include "app/core/CoreSettings.h"
#include "app/core/TextHelpers.h"
#include "app/map/MapTiles.h"
#include "app/places/LegacyRouteFile.h"
#include "app/places/SavedRouteFile.h"
#include "app/route/ResultTexts.h"
#include "app/route/RouteCalculation.h"

namespace MyLocations {
namespace {

using CoreSettings::Confirm;
using CoreSettings::FitRoute;
using CoreSettings::SwitchTabs;

std::filesystem::path FilePath(const QString& path) { return std::filesystem::path(path.toStdString()); }

// Throws when the application holds no dialogs; every caller reaches it inside a Step.
platform::ui::FileDialogs& Dialogs(DocumentContext& c) {
  if (!c.app().dialogs) throw std::runtime_error("no file dialogs");
  return *c.app().dialogs;
}

QString AskFile(DocumentContext& c, const char* title, bool save) {
  // path is assigned only inside the step, so it stays empty when the step does not complete;
  // every caller treats an empty path as nothing chosen.
  QString path;
  c.Step("FileDialog", [&] {
    const auto spec = RouteFileDialog(QString::fromUtf8(title));
    path = save ? Dialogs(c).SaveFileName(spec) : Dialogs(c).OpenFileName(spec);
  });
  return path;
}

int16_t Pref(DocumentContext& c, CoreSettings::PreferenceIndex i) { return c.app().core.prefs[i]; }

void SetCaption(DocumentContext& c, const QString& path) {
  // For an empty path the caption is the product title alone; otherwise it is the title, " - " and
  // the file name without folders, so a path ending in rutas/a.trv adds " - a.trv".
  QString caption = c.app().core.product.AppTitle;
  if (!path.isEmpty()) caption += QStringLiteral(" - ") + QFileInfo(path).fileName();
  c.Step("SetCaption", [&] { c.host.SetCaption(caption); });
}

// Places from a file become numbers from..Count, each with the tile of its position.
void TakePlaces(DocumentContext& c, SavedLocationList& list, size_t from) {
  // Tiles stored in the file are replaced by tiles recomputed from each position on the current
  // map grid; from 1 skips the unused element 0, and a merge passes the old size so only appended
  // places are touched.
  for (size_t i = from; i < list.size(); ++i)
    list[i].Tile = MapView::TileOfPoint(c.map().grid, list[i].Lon, list[i].Lat);
}

// A stored option as the 16-bit value of its check box (halves to even).
int16_t OptionValue(float v) {
  // nearbyint under the default rounding mode takes 2.5 to 2 and 3.5 to 4; a NaN fails both
  // comparisons and is refused like an out-of-range value such as 40000.
  const double r = std::nearbyint(static_cast<double>(v));
  if (!(r >= std::numeric_limits<int16_t>::min() && r <= std::numeric_limits<int16_t>::max()))
    throw std::range_error("route option out of range");
  return static_cast<int16_t>(r);
}

// The held route's trip back into the request, its stop arrays all as long as its stop points.
void CopyTripBack(const RouteResult& r, TripRequest& t) {
  // Only the route's ends are copied field by field here; the stops come through Trip::CopyStops.
  t.OriginLon = r.OriginPoint.Lon;
  t.OriginLat = r.OriginPoint.Lat;
  t.OriginStayMinutes = r.OriginStayMinutes;
  t.OriginLoad = r.OriginLoad;
  t.OriginUnload = r.OriginUnload;
  t.OriginComment = r.OriginComment;
  t.OriginName = r.OriginName;
  t.DestinationLon = r.DestinationPoint.Lon;
  t.DestinationLat = r.DestinationPoint.Lat;
  t.DestinationStayMinutes = r.DestinationStayMinutes;
  t.DestinationLoad = r.DestinationLoad;
  t.DestinationUnload = r.DestinationUnload;
  t.DestinationComment = r.DestinationComment;
  t.DestinationName = r.DestinationName;
  Trip::CopyStops(r, t);
  // Every stop array is sized to the stop point count, with at least 1 so that element 0 exists;
  // with no stop points each array ends up with one element.
  const size_t stops = std::max<size_t>(t.StopPoints.size(), 1);
  Trip::ForEachStopArray(t, [stops](auto& v) { v.resize(stops); });
  t.ClosurePoints = r.ClosurePoints;
  // An empty closure list likewise becomes a single element.
  if (t.ClosurePoints.empty()) t.ClosurePoints.resize(1);
}

void CopyOptionsBack(const RouteResult& r, TripRequest& t) {
  // Each option passes through OptionValue, so one out-of-range value throws and leaves the
  // options after it unchanged, while the earlier ones are already written.
  t.AvoidTolls = OptionValue(r.Options[OptAvoidTolls]);
  t.AvoidFerries = OptionValue(r.Options[OptAvoidFerries]);
  t.OptimiseStopOrder = OptionValue(r.Options[OptOptimiseStopOrder]);
  t.TruckRouting = OptionValue(r.Options[OptTruckRouting]);
  t.NomOptimisation = OptionValue(r.Options[OptNomOptimisation]);
  t.SpeedStep = OptionValue(r.Options[OptSpeedStep]);
}

void SelectRouteVehicle(DocumentContext& c) {
  // Names are compared trimmed on both sides; the first matching row is selected, and when nothing
  // matches the grid selection stays as it was.
  const std::string name = TextHelpers::Trim(c.route.route.result.Vehicle.name);
  const auto& rows = c.vehicleGrid.Rows();
  for (size_t i = 0; i < rows.size(); ++i) {
    if (TextHelpers::Trim(rows[i].name) != name) continue;
    c.vehicleGrid.Select(static_cast<int>(i));
    return;
  }
}

// The option boxes, the speed, the end labels and the stops grid as the trip holds them.
void ShowTrip(DocumentContext& c) {
  const TripRequest& t = c.route.route.trip;
  // The speed control is shown reversed: SpeedStep 2 shows as 4, and SpeedStep 6 shows as 0.
  c.Step("ShowTripOptions", [&] { c.host.ShowTripOptions(t, static_cast<int16_t>(6 - t.SpeedStep)); });
  c.Step("OriginLabel",
         [&] { c.host.ShowEndName(TripEnd::Origin, QStringLiteral("  ") + QString::fromStdString(t.OriginName), true); });
  c.Step("DestinationLabel", [&] {
    c.host.ShowEndName(TripEnd::Destination, QStringLiteral("  ") + QString::fromStdString(t.DestinationName), true);
  });
  c.Step("FillStopsGrid", [&] { c.host.FillStopsGrid(); });
}

void ZoomToCountry(DocumentContext& c) {
  c.Step("ZoomToCountry", [&] { MapView::ZoomToCountry(c.map().view, c.map().map); });
}

void ZoomToRoute(DocumentContext& c) {
  c.Step("ZoomToRoute", [&] {
    const RouteResult& r = c.route.route.result;
    std::vector<MapView::RoutePolyline> lines;
    for (const RoutePiece& p : r.RoutePieces) lines.push_back({p.Lons, p.Lats});
    MapView::ZoomToRoute(c.map().view, c.map().map, lines, r.OriginPoint.Lon, r.OriginPoint.Lat,
                         r.DestinationPoint.Lon, r.DestinationPoint.Lat);
  });
}

// A file read and checked whole.
struct OpenedFile {
  // version decides which of current or legacy was filled; the other one keeps its default.
  double version = 0;
  SavedRouteFile::RouteDocument current;
  LegacyRouteFile::LegacyDocument legacy;
};

OpenedFile ReadRouteFile(const QString& path) {
  // A read error from the reader or from ReadDocument leaves by exception before any OpenedFile
  // reaches the caller; a version that is neither current nor legacy returns with only version
  // set, for the caller to refuse.
  RecordIO::Reader r = RecordIO::Reader::FromFile(FilePath(path));
  OpenedFile f;
  f.version = r.f64();
  if (f.version == SavedRouteFile::kVersion) f.current = SavedRouteFile::ReadDocument(r);
  else if (LegacyRouteFile::IsLegacyVersion(f.version)) f.legacy = LegacyRouteFile::ReadDocument(r, f.version);
  return f;
}

void TakeCurrent(DocumentContext& c, SavedRouteFile::RouteDocument& d, const QString& path) {
  // Runs only after the whole file was read: first the places with recomputed tiles, then the
  // route parts when routeFlag is 1, and last the file becomes the document's file and names the
  // caption.
  c.Step("TakePlaces", [&] {
    TakePlaces(c, d.places, 1);
    c.places.locations.SavedLocations = std::move(d.places);
  });
  if (d.routeFlag == 1) {
    c.Step("TakeRoute", [&] {
      RoutePlanning& route = c.route.route;
      route.result = std::move(d.result);
      // Its texts were written under the saving machine's locale; shown beside fresh ones.
      ResultTexts::InProgramFormat(route.result);
      route.RouteAlerts = std::move(d.alerts);
      route.NomSections = std::move(d.sections);
    });
  }
  c.places.CurrentFileName = path;
  SetCaption(c, path);
}

// An older file's trip set as the route controls show it; its stops were placed as stops are.
void TakeLegacy(DocumentContext& c, LegacyRouteFile::LegacyDocument& d) {
  // A legacy file without a trip adds places only. With stops and SwitchTabs at 1, route tab 0 is
  // selected before the view is reset to the country and the trip is shown.
  if (d.hasTrip) {
    TripRequest& t = c.route.route.trip;
    t = std::move(d.trip);
    if (Trip::StopCount(t) > 0 && Pref(c, SwitchTabs) == 1) c.Step("SelectTab", [&] { c.host.SelectTab(0); });
    ZoomToCountry(c);
    ShowTrip(c);
  }
  c.Step("TakePlaces", [&] {
    TakePlaces(c, d.places, 1);
    c.places.locations.SavedLocations = std::move(d.places);
  });
}

// What follows every open, also a cancelled or refused one: the document shown as it now is.
void ShowOpenedDocument(DocumentContext& c, bool read40) {
  RoutePlanning& route = c.route.route;
  // held means the document holds a calculated route (RouteCalculated -1). read40 means it came
  // from a 4.0 file just opened, so a cancelled, refused or legacy open skips the results display
  // and the copy-back, but still shows a held route's vehicle and trip.
  const bool held = route.result.RouteCalculated == -1;
  if (held && read40) {
    c.Step("ShowRouteResults", [&] { c.host.ShowRouteResults(); });
    if (Pref(c, FitRoute) == 1) ZoomToRoute(c);
    // Copying the result's trip and options back makes the route controls match the route that was
    // read.
    c.Step("CopyTripBack", [&] { CopyTripBack(route.result, route.trip); });
    c.Step("CopyOptionsBack", [&] { CopyOptionsBack(route.result, route.trip); });
  }
  if (held) {
    c.Step("SelectRouteVehicle", [&] { SelectRouteVehicle(c); });
    ShowTrip(c);
  }
  c.Step("FillLocationsGrid", [&] { FillLocationsGrid(c.places.locations); });
  // With no route (0) the map shows the country; places tab 2 is chosen when places exist and
  // SwitchTabs is 1.
  if (route.result.RouteCalculated == 0) {
    ZoomToCountry(c);
    if (c.places.locations.Count() > 0 && Pref(c, SwitchTabs) == 1) c.Step("SelectTab", [&] { c.host.SelectTab(2); });
  }
  RouteCalculation::UpdateRouteButtons(c.route);
  c.Step("EnableRouteReports",
         [&] { c.host.EnableRouteReports(UpperBound(route.RouteAlerts) > 0, UpperBound(route.NomSections) > 0); });
  c.Step("PaintMap", [&] { c.host.PaintMap(); });
  c.Step("HideProgress", [&] { c.host.HideProgress(); });
  // Tab 1 is selected last, after progress is hidden, and only for a held route read from a 4.0
  // file.
  if (Pref(c, SwitchTabs) == 1 && held && read40) c.Step("SelectTab", [&] { c.host.SelectTab(1); });
  // Unlocking ends every open path, including a cancelled dialog or a refused file.
  c.Step("UnlockMainWindow", [&] { c.host.UnlockMainWindow(); });
}

void Tell(DocumentContext& c, const QString& message) {
  c.Step("Message", [&] { c.app().boxes->Message(message); });
}

}  // namespace

platform::ui::FileDialogSpec RouteFileDialog(const QString& title) {
  return {QStringLiteral("trv"), QStringLiteral("Archivo Tramanta (*.trv)|*.trv"), title, QString()};
}

// saveAs 1 always asks for a name; any other value reuses CurrentFileName when it is set.
bool SaveRouteFile(DocumentContext& c, int16_t saveAs) {
  CoreState& core = c.app().core;
  QString path;
  for (;;) {
    ++core.counters.Files;
    if (!c.places.CurrentFileName.isEmpty() && saveAs != 1) {
      path = c.places.CurrentFileName;
      break;
    }
    path = AskFile(c, "Guardar Archivo", true);
    if (path.isEmpty()) break;
    std::error_code ec;
    // There is no replace question for a new file or when Confirm is not 1; an error from exists
    // reads as a missing file.
    if (!std::filesystem::exists(FilePath(path), ec) || core.prefs[Confirm] != 1) break;
    auto answer = platform::ui::ReplaceAnswer::Cancel;
    c.Step("AskReplace", [&] { answer = Dialogs(c).AskReplace(); });
    if (answer == platform::ui::ReplaceAnswer::No) continue;  // the dialog again, counted again
    // Cancel ends with an empty path, so nothing is written and no failure message follows; Yes
    // keeps the path.
    if (answer == platform::ui::ReplaceAnswer::Cancel) path.clear();
    break;
  }
  bool saved = false;
  if (!path.isEmpty()) {
    c.Step("LockMainWindow", [&] { c.host.LockMainWindow(); });
    c.Step("ShowProgress", [&] { c.host.ShowProgress(0, 100, 50, QStringLiteral("Guardando archivo...")); });
    const RoutePlanning& route = c.route.route;
    // The route is written only when RouteCalculated is -1; otherwise the file gets route flag 0.
    // FormatDocument throws before anything is written when a count exceeds its limit, and
    // WriteFileAtomic replaces the target only whole.
    saved = c.Step("WriteRouteFile", [&] {
      const SavedRouteFile::HeldRoute held{route.result, route.RouteAlerts, route.NomSections};
      const std::string bytes = SavedRouteFile::FormatDocument(c.places.locations.SavedLocations,
                                                               route.result.RouteCalculated == -1 ? &held : nullptr);
      RecordIO::WriteFileAtomic(FilePath(path), bytes);
    });
    // The dirty flags and the file name change only after a successful write, so a failed save
    // still triggers the unsaved-changes question at the next open.
    if (saved) {
      c.places.locations.PlacesDirty = 0;
      c.route.route.RouteDirty = 0;
      c.places.CurrentFileName = path;
      SetCaption(c, path);
    }
  }
  // These run whether or not anything was written, so a failed save also unlocks the window before
  // its message.
  c.Step("HideProgress", [&] { c.host.HideProgress(); });
  c.Step("UnlockMainWindow", [&] { c.host.UnlockMainWindow(); });
  // The failure message appears only when a path was chosen; a cancel stays silent.
  if (!path.isEmpty() && !saved) Tell(c, kSaveFailedMessage);
  return saved;
}

void OpenRouteFile(DocumentContext& c, const QString& given) {
  // The two dirty flags are summed, so either one at 1 brings up the question; only No goes on to
  // open without saving.
  if (Pref(c, Confirm) == 1 && c.places.locations.PlacesDirty + c.route.route.RouteDirty != 0) {
    SaveAnswer answer = SaveAnswer::Cancel;
    c.Step("AskSaveChanges", [&] { answer = c.host.AskSaveChanges(); });
    if (answer == SaveAnswer::Yes) SaveRouteFile(c, 0);
    if (answer != SaveAnswer::No) return;
  }
  QString path = given;
  if (path.isEmpty()) path = AskFile(c, "Abrir archivo", false);
  bool read40 = false;
  if (!path.isEmpty()) {
    c.Step("ShowProgress", [&] { c.host.ShowProgress(0, 100, 50, QStringLiteral("Abriendo archivo...")); });
    c.Step("LockMainWindow", [&] { c.host.LockMainWindow(); });
    std::optional<OpenedFile> file;
    c.Step("ReadRouteFile", [&] { file = ReadRouteFile(path); });
    // file stays empty when the read step fails, and that is reported as unreadable before
    // anything of the document is cleared.
    if (!file) {
      Tell(c, kUnreadableFileMessage);
    } else if (file->version != SavedRouteFile::kVersion && !LegacyRouteFile::IsLegacyVersion(file->version)) {
      Tell(c, kWrongVersionMessage);
    } else {
      // The document is cleared only here, after the file was read and its version accepted.
      c.Step("NewDocument", [&] { c.host.NewDocument(c); });
      // read40 stays false for a legacy file or when no file was read, which ShowOpenedDocument
      // uses to skip the route display.
      read40 = file->version == SavedRouteFile::kVersion;
      if (read40) TakeCurrent(c, file->current, path);
      else TakeLegacy(c, file->legacy);
    }
  }
  // This runs also when no path was chosen or the file was refused, redrawing the unchanged
  // document and unlocking the window.
  ShowOpenedDocument(c, read40);
}

void MergeRouteFile(DocumentContext& c) {
  const QString path = AskFile(c, "Mezclar archivo", false);
  if (!path.isEmpty()) {
    c.Step("LockMainWindow", [&] { c.host.LockMainWindow(); });
    c.Step("ShowProgress", [&] { c.host.ShowProgress(0, 100, 50, QStringLiteral("Mezclando archivo...")); });
    std::optional<SavedLocationList> added;
    bool wrongVersion = false;
    c.Step("ReadRouteFile", [&] {
      RecordIO::Reader r = RecordIO::Reader::FromFile(FilePath(path));
      // Any version but 4.0 is refused, legacy ones included; a reader error before this line
      // leaves wrongVersion false and added empty, which is reported as unreadable.
      wrongVersion = r.f64() != SavedRouteFile::kVersion;
      if (!wrongVersion) added = SavedRouteFile::ReadMergedPlaces(r);
    });
    if (wrongVersion) {
      Tell(c, kWrongVersionMessage);
    } else if (!added) {
      Tell(c, kUnreadableFileMessage);
    } else {
      size_t taken = 0;
      bool full = false;
      c.Step("AppendPlaces", [&] {
        SavedLocationList& list = c.places.locations.SavedLocations;
        const size_t from = list.size();
        // Never more than a saved document can be opened with.
        const size_t offered = added->size() - 1;
        taken = std::min(offered, RoomForPlaces(c.places.locations));
        full = taken < offered;
        list.insert(list.end(), std::make_move_iterator(added->begin() + 1),
                    std::make_move_iterator(added->begin() + 1 + static_cast<std::ptrdiff_t>(taken)));
        // Tiles are recomputed only from the old size on, so the places already in the list stay
        // as they were.
        TakePlaces(c, list, from);
      });
      if (full) Tell(c, QString::fromStdString(PlaceLimitMessage(taken)));
      c.places.locations.PlacesDirty = 1;
      // The merged document belongs to no file, so the next save asks for a name.
      c.places.CurrentFileName.clear();
      SetCaption(c, QString());
    }
  }
  // The grid, view and map are refreshed after a cancel or a refused file too.
  c.Step("HideProgress", [&] { c.host.HideProgress(); });
  c.Step("UnlockMainWindow", [&] { c.host.UnlockMainWindow(); });
  c.Step("FillLocationsGrid", [&] { FillLocationsGrid(c.places.locations); });
  ZoomToCountry(c);
  c.Step("PaintMap", [&] { c.host.PaintMap(); });
}

}  // namespace MyLocations
