// The records of one calculated route, in their stored field order: the result with its copy of
// the trip, its totals, its route line and its itinerary, and the arrays held beside it (the
// route-list rows, the NOM-012 sections and the alert rows). Lists numbered from 1 keep an unused
// element 0; text is UTF-8 in memory.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "app/vehicles/VehicleProfile.h"

// A position in decimal degrees, longitude negative west.
struct LonLatPoint {
  float Lon = 0;
  float Lat = 0;
  bool operator==(const LonLatPoint&) const = default;
};

// One polyline of the calculated route, in driving order.
struct RoutePiece {
  std::vector<float> Lons;
  std::vector<float> Lats;
  double Load = 0;  // load units on board along the piece; may be 0 or negative
  bool IsFerry = false;
  bool operator==(const RoutePiece&) const = default;
};

// One row of the engine's route list; held in memory only.
struct RouteSegment {
  std::string NumberText;
  float StartLon = 0, StartLat = 0, EndLon = 0, EndLat = 0;
  std::string Name;
  std::string CategoryText;
  std::string NomClass;
  int32_t TollBoothNumber = 0;
  std::string KindCodeText;
  std::string RouteNumber;
  std::string SectionId;
  double Load = 0;  // on board when the row begins
  double Km = 0;
  bool operator==(const RouteSegment&) const = default;
};

// One official NOM-012 road section along the route.
struct NomSection {
  float StartLon = 0, StartLat = 0, EndLon = 0, EndLat = 0;
  std::string SectionId;
  std::string Name;
  std::string OfficialRoute;
  std::string RouteNumber;
  std::string Classification;
  std::string Compliance;
  std::string StartPlace;
  std::string EndPlace;
  double MaxLoad = 0;
  double Km = 0;
  bool operator==(const NomSection&) const = default;
};

// Kinds of itinerary item (DirectionItem::ItemType).
enum ItemType : int32_t {
  ItemRoad = 0,
  ItemOrigin = 1,
  ItemStop = 2,
  ItemDestination = 3,
  ItemTollBooth = 4,
  ItemBypass = 5,
  ItemUrbanArea = 6,
  ItemBorderCrossing = 7,
  ItemFerry = 8,
  ItemTollBoothPlain = 9,
  ItemFuelStop = 10,
  ItemRestStop = 11,
};

// One itinerary entry.
struct DirectionItem {
  float Lon = 0, Lat = 0;
  double Km = 0;
  std::string KmText;
  double Minutes = 0;
  std::string MinutesText;
  int32_t ItemType = 0;
  std::string Instruction;
  std::string Info;
  std::string NameKey;
  int16_t KindCode = 0;
  std::string NomClass;
  int16_t TollBoothNumber = 0;
  int16_t Multitag = 0;
  int32_t StopIndex = 0;
  double TollCost = 0;
  double Load = 0;
  bool operator==(const DirectionItem&) const = default;
};

// One NOM-012 connectivity alert row (one per road row of the route list).
struct RouteAlert {
  float Lon = 0, Lat = 0;
  std::string Name;
  std::string RouteNumber;
  std::string KindCodeText;
  std::string NomClass;
  std::string Reserved;
  std::string AlertText;
  float Km = 0;
  int32_t RoadCategory = 0;
  double Load = 0;
  std::string GroupKey;
  int16_t KeepOpen = 0;
  bool operator==(const RouteAlert&) const = default;
};

// Indexes of RouteResult::Options (those of the main window's option boxes).
enum RouteOption : size_t {
  OptAvoidTolls = 0,
  OptAvoidFerries = 2,
  OptTruckRouting = 3,
  OptSpeedStep = 4,
  OptOptimiseStopOrder = 11,
  OptNomOptimisation = 14,
  OptTollsWithoutVat = 15,
};

// Indexes of RouteResult::CostTexts, the texts of the costs in their stored order.
enum CostText : size_t {
  CostTollsText = 0,
  CostMaintenanceText = 1,
  CostDepreciationText = 2,
  CostTyresText = 3,
  CostFuelText = 4,
  CostDriverText = 5,
  CostRestsText = 6,
  CostOtherText = 7,
  CostFixedText = 8,
  CostTotalText = 9,
};

// StopOrderMode values: the engine orders the stops between fixed ends, or keeps the order.
inline constexpr uint8_t kStopOrderOptimised = 0;
inline constexpr uint8_t kStopOrderKept = 3;

struct RouteResult {
  std::string Title;
  double ResultDate = 0;  // days since 1899-12-30
  std::string Note;
  std::array<float, 16> Options{};
  VehicleProfile Vehicle;
  // The calculated trip.
  LonLatPoint OriginPoint;
  LonLatPoint DestinationPoint;
  std::vector<LonLatPoint> StopPoints{1};
  double OriginStayMinutes = 0;
  double OriginLoad = 0;
  double OriginUnload = 0;
  std::string OriginComment;
  std::string OriginName;
  double DestinationStayMinutes = 0;
  double DestinationLoad = 0;
  double DestinationUnload = 0;
  std::string DestinationComment;
  std::string DestinationName;
  std::vector<double> StopStayMinutes{0.0};
  std::vector<double> StopLoads{0.0};
  std::vector<double> StopUnloads{0.0};
  std::vector<std::string> StopComments{1};
  std::vector<std::string> StopNames{1};
  std::vector<LonLatPoint> ClosurePoints{1};
  std::vector<RoutePiece> RoutePieces{1};
  uint8_t StopOrderMode = 0;
  int16_t RouteCalculated = 0;  // -1 while a route is held
  // The totals.
  int32_t Stops = 0;
  int32_t Rests = 0;
  int32_t FuelStops = 0;
  double Days = 0;
  double TotalKm = 0;
  double LoadedKm = 0;
  double EmptyKm = 0;
  std::string TotalKmText;
  std::string LoadedKmText;
  std::string EmptyKmText;
  double TotalMinutes = 0;
  double DrivingMinutes = 0;
  double NonDrivingMinutes = 0;
  double RestMinutes = 0;
  double StopMinutes = 0;
  double FuelMinutes = 0;
  std::string TotalTimeText;
  std::string DrivingTimeText;
  std::string NonDrivingTimeText;
  std::string RestTimeText;
  std::string StopTimeText;
  std::string FuelTimeText;
  double CostTolls = 0;
  double CostMaintenance = 0;
  double CostDepreciation = 0;
  double CostTyres = 0;
  double CostFuel = 0;
  double CostDriver = 0;
  double CostRests = 0;
  double CostOther = 0;
  double CostFixed = 0;
  double CostTotal = 0;
  std::array<std::string, 10> CostTexts;  // CostTollsText to CostTotalText
  std::vector<DirectionItem> Itinerary{1};

  bool operator==(const RouteResult&) const = default;
};

// The upper bound of a list whose element 0 is unused: its number of entries (0 for a list
// never dimensioned).
template <class T>
int32_t UpperBound(const std::vector<T>& list) {
  return list.empty() ? 0 : static_cast<int32_t>(list.size()) - 1;
}

// Element k of a list, or an empty value when it has none: the arrays of a saved route need not
// share their bounds.
template <class T>
T ValueAt(const std::vector<T>& list, int32_t k) {
  return k >= 0 && static_cast<size_t>(k) < list.size() ? list[static_cast<size_t>(k)] : T{};
}
