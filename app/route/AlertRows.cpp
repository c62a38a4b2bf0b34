#include "app/route/AlertRows.h"

#include "app/core/RecordIO.h"
#include "app/core/TextHelpers.h"
#include "app/route/NomChecks.h"
#include "app/route/ResultTexts.h"

namespace AlertRows {
namespace {

constexpr int32_t kCategoryStreets = 6;

// Rows that the alternative-route search must leave open whatever their alert: the first road of
// the route, the federal classes ET and A, unclassified motorways and highways, borders, ramps,
// toll booths and ferries, and rows whose only fault is the width or the height.
bool KeepsOpen(const RouteAlert& a, int32_t kind, int32_t piece) {
  if (piece == 0 || a.NomClass == "ET" || a.NomClass == "A") return true;
  if (a.NomClass == "N.C." && kind >= 1 && kind <= 3) return true;
  if (kind >= 6 && kind <= 9) return true;
  return a.AlertText == "Ancho vehicular excedido" || a.AlertText == "Altura vehicular excedida" ||
         a.AlertText == "Ancho vehicular excedido|Altura vehicular excedida";
}

// An unnamed row's name by its kind and the state it lies in.
std::string NameInState(int32_t kind, const std::string& state) {
  switch (kind) {
    case 1: return "Autopista en " + state;
    case 2: case 3: case 4: case 6: case 7: case 8: return "Carretera en " + state;
    case 5: return "Camino en " + state;
    case 9: return "Ferry";
    default: return {};
  }
}

}  // namespace

void AddAlertRow(std::vector<RouteAlert>& alerts, const Inputs& in, const RoadRow& row, double load, int32_t piece) {
  RouteAlert& a = alerts.emplace_back();
  a.AlertText = NomChecks::CheckNomSegment(row.nomClass, load, row.kindCode, in.vehicle, in.classes);
  a.Name = TextHelpers::NormalizePlaceName(row.roadName);
  a.RouteNumber = row.routeNumber;
  a.KindCodeText = std::to_string(row.kindCode);
  a.Km = static_cast<float>(row.km);
  a.NomClass = row.nomClass;
  a.RoadCategory = row.category;
  a.Load = load;
  // The middle of the piece's first segment; a row beyond the route line has no point.
  if (piece >= 0 && static_cast<size_t>(piece) < in.pieces.size()) {
    const RoutePiece& p = in.pieces[static_cast<size_t>(piece)];
    if (p.Lons.size() >= 2 && p.Lats.size() >= 2) {
      a.Lon = (p.Lons[0] + p.Lons[1]) / 2;
      a.Lat = (p.Lats[0] + p.Lats[1]) / 2;
    }
  }
  a.KeepOpen = KeepsOpen(a, row.kindCode, piece) ? 1 : 0;
  if (row.kindCode == 6) a.Name = "Frontera";
  else if (row.kindCode == 7) a.Name = "Rampa";
  else if (row.kindCode == 8) a.Name = "Caseta";
  if (a.Name.empty() && a.RoadCategory != kCategoryStreets) a.Name = NameInState(row.kindCode, in.places.State(a.Lon, a.Lat));
  if (a.RoadCategory == kCategoryStreets) a.Name = RecordIO::StorableText("Calle en " + row.roadName);
  a.GroupKey = ResultTexts::UpperCase(a.Name) + " - " + a.NomClass;
  if (a.RouteNumber == "-") a.RouteNumber = "SN";
}

void KeepLastAlertOpen(std::vector<RouteAlert>& alerts) {
  if (alerts.size() > 1) alerts.back().KeepOpen = 1;  // element 0 carries nothing
}

}  // namespace AlertRows
