/*
 * Each member's name and dispatch identifier appear once, in an X-macro list for each control.
 * That list is expanded into an enum class, an array of all members and a switch that returns each
 * member's name. The list macros are then undefined, so only the generated types remain for files
 * that include this header. Events are plain enums with fixed values. DispId turns any of the four
 * enums into the integer the dispatch layer uses.
 */
#pragma once
// Dispatch identifiers of the two controls' members and events, each written once here: the
// controls define their members with them and the program calls the members through them.
// A member's enumerator is its name as the type library spells it.
#include <cstdint>

namespace kvnet {

// X(name, identifier) for every member of the network control "kvnet.KVnetBaseX".
#define KVNET_NETWORK_MEMBERS(X)           \
  X(AirDistNode, 1)                        \
  X(AirDistPos, 2)                         \
  X(AttributeCreate, 3)                    \
  X(AttributeRead, 4)                      \
  X(CheckLink, 5)                          \
  X(CheckNode, 6)                          \
  X(Direction1, 7)                         \
  X(Direction2, 8)                         \
  X(FindNode, 9)                           \
  X(LinkMax, 14)                           \
  X(NodeCoordX, 15)                        \
  X(NodeCoordY, 16)                        \
  X(NodeCreate, 17)                        \
  X(NodeMax, 18)                           \
  X(NWLoad, 22)                            \
  X(NWLoaded, 23)                          \
  X(NWUnLoad, 24)                          \
  X(SetSpeed, 27)                          \
  X(Valency, 28)                           \
  X(AttributeSet, 29)                      \
  X(CloseLink, 30)                         \
  X(FindNodeFast, 31)                      \
  X(NodeIndexCreate, 34)                   \
  X(NodeIndexDrop, 35)                     \
  X(NodeIndexExist, 36)                    \
  X(Coord, 43)                             \
  X(Coord2, 44)                            \
  X(Directory, 45)                         \
  X(Mode, 46)                              \
  X(Turnmode, 47)                          \
  X(Units, 48)                             \
  X(Identifier, 53)                        \
  X(GetLinkDist, 57)                       \
  X(Direction0, 58)                        \
  X(RoundAboutExitnode, 65)                \
  X(GISformat, 68)                         \
  X(coordsys, 69)                          \
  X(ZLevelFile, 72)                        \
  X(coord3, 73)                            \
  X(Coord3Cache, 75)                       \
  X(ExternIDimport, 76)                    \
  X(ExternIDopen, 77)                      \
  X(ExternIDfindID, 78)                    \
  X(ExternIDfindIndex, 79)                 \
  X(GetOpenStatus, 80)                     \
  X(ExtendedDatacheck, 82)                 \
  X(Coordinate2Node, 87)                   \
  X(Coordinate2NodeIgnoreGet, 88)          \
  X(Coordinate2NodeIgnoreReset, 89)        \
  X(Coordinate2NodeIgnoreResetAll, 90)     \
  X(Coordinate2NodeIgnoreSet, 91)          \
  X(Coordinate2Location, 92)               \
  X(Coordinate2LocationIgnoreGet, 93)      \
  X(Coordinate2LocationIgnoreReset, 94)    \
  X(Coordinate2LocationIgnoreResetAll, 95) \
  X(Coordinate2LocationIgnoreSet, 96)      \
  X(Coordinate2LocationIgnoreNodes, 201)   \
  X(Location2Coordinate, 204)              \
  X(EncryptionKey, 207)                    \
  X(AttributeLoad, 208)                    \
  X(ErrorMsg, 209)                         \
  X(RoadNameCreate, 210)                   \
  X(RoadNameLoad, 211)                     \
  X(RoadNameClose, 212)                    \
  X(RoadName1_Get, 213)                    \
  X(RoadName2_Get, 214)                    \
  X(RoadNameID_Get, 215)                   \
  X(EPSG, 216)                             \
  X(Coordinate2LocationSimple, 217)        \
  X(AttributeCreate2, 218)                 \
  X(RoadNameCreate2, 220)                  \
  X(SpatialIndexLinksPercell, 222)         \
  X(AttributeLoad2, 225)                   \
  X(CloseLinkFixed, 227)                   \
  X(ExternIDimport2, 237)                  \
  X(CoordinateWindow, 238)

// X(name, identifier) for every member of the calculation control "kvnet.KVcalcX".
#define KVNET_CALCULATION_MEMBERS(X) \
  X(BestNode, 1)                     \
  X(ExtraVarCreate, 2)               \
  X(ExtraVarDrop, 3)                 \
  X(ExtraVarExist, 4)                \
  X(GetLinkCost, 5)                  \
  X(GetLinkExtra, 6)                 \
  X(GetNodeCost, 7)                  \
  X(GetNodeExtra, 8)                 \
  X(Route, 10)                       \
  X(RouteFind, 11)                   \
  X(RouteGetLink, 12)                \
  X(RouteGetNode, 13)                \
  X(RouteReady, 14)                  \
  X(RouteSave, 15)                   \
  X(StepsClear, 16)                  \
  X(OptimumAlpha, 28)                \
  X(ResultDrop, 29)                  \
  X(ResultGetLink, 30)               \
  X(ResultGetNode, 31)               \
  X(ResultSaveLink, 32)              \
  X(ResultSaveNode, 33)              \
  X(TSP, 35)                         \
  X(Alpha, 43)                       \
  X(CostDist, 44)                    \
  X(CostTime, 45)                    \
  X(ExtraDist, 46)                   \
  X(ExtraTime, 47)                   \
  X(ResultField, 48)                 \
  X(ResultFileLink, 49)              \
  X(ResultFileNode, 50)              \
  X(UTurnAllowed, 51)                \
  X(StepsAdd, 55)                    \
  X(RouteDyn, 59)                    \
  X(SetNet, 60)                      \
  X(AddNodes, 75)                    \
  X(RouteFindDyn, 203)               \
  X(GetLinkCostDyn, 204)             \
  X(GetLinkExtraDyn, 205)            \
  X(LocationListGet, 208)            \
  X(LocationListSet, 209)            \
  X(LocationListGetOldPos, 210)      \
  X(LocationListGetNewPos, 211)      \
  X(LocationListLimit, 212)          \
  X(TSP2dyn, 218)                    \
  X(TSP2, 219)                       \
  X(TSPextra, 220)                   \
  X(TSP2extra, 221)                  \
  X(ATSP, 222)                       \
  X(GISformat, 223)                  \
  X(SetShortest, 230)                \
  X(SetFastest, 231)                 \
  X(ViaListSet, 232)                 \
  X(RouteList, 234)                  \
  X(SharpTurnDrivingDirections, 237) \
  X(Hierarchy, 250)                  \
  X(RouteDyn_Approach, 252)          \
  X(IsoCostOffSet, 254)              \
  X(SearchDist, 255)                 \
  X(ViaListClear, 256)               \
  X(RouteListExitMode, 261)

// X(AirDistNode, 1) expands to "AirDistNode = 1,", so each enumerator's value is its dispatch
// identifier. Identifiers have gaps: for example no network member has 10 to 13.
#define KVNET_ENUMERATOR(name, id) name = id,
// Because the enums are scoped, a name used by both controls can have a different value in each.
// GISformat is 68 here and 223 in CalcMember.
enum class NetMember : int32_t { KVNET_NETWORK_MEMBERS(KVNET_ENUMERATOR) };
enum class CalcMember : int32_t { KVNET_CALCULATION_MEMBERS(KVNET_ENUMERATOR) };
#undef KVNET_ENUMERATOR

// Every member, in identifier order.
#define KVNET_ENTRY(name, id) NetMember::name,
// The array holds one element per list entry in list order. It follows identifier order only
// because each list is written in ascending order, and std::size of it gives the member count.
inline constexpr NetMember kNetMembers[] = {KVNET_NETWORK_MEMBERS(KVNET_ENTRY)};
#undef KVNET_ENTRY
#define KVNET_ENTRY(name, id) CalcMember::name,
inline constexpr CalcMember kCalcMembers[] = {KVNET_CALCULATION_MEMBERS(KVNET_ENTRY)};
#undef KVNET_ENTRY

// The member's name, as GetIDOfName answers to it.
constexpr const char* MemberName(NetMember m) {
  // A case is generated from the same list for each enumerator. #name turns the first macro
  // argument into text, so the returned name is spelled exactly as in the list, lower case
  // included, as in coordsys.
  switch (m) {
#define KVNET_CASE(name, id) \
  case NetMember::name:      \
    return #name;
    KVNET_NETWORK_MEMBERS(KVNET_CASE)
#undef KVNET_CASE
  }
  // This is reached only when m holds a value that is in no list entry, such as
  // static_cast<NetMember>(10), and then the result is an empty string.
  return "";
}
constexpr const char* MemberName(CalcMember m) {
  switch (m) {
#define KVNET_CASE(name, id) \
  case CalcMember::name:     \
    return #name;
    KVNET_CALCULATION_MEMBERS(KVNET_CASE)
#undef KVNET_CASE
  }
  // The same applies here, for example static_cast<CalcMember>(9).
  return "";
}

#undef KVNET_CALCULATION_MEMBERS
#undef KVNET_NETWORK_MEMBERS

// Events raised on the network control's sink.
enum class NetEvent : int32_t {
  // Event identifiers are numbered apart from member identifiers.
  OnAttributeCreateProgress = 1,
  OnAttributeLoadProgress = 2,
  OnNWCreateProgress = 3,
  OnNWLoadProgress = 4,
  OnNWExportProgress = 5,
  // The progress events use 1 to 5, and the analyze event jumps to 201.
  OnAnalyzeProgress = 201,
};

// Events raised on the calculation control's sink.
enum class CalcEvent : int32_t {
  // The two sinks reuse numbers: 3 is OnNWCreateProgress on the network control but OnCalcProgress
  // here, and 201 is OnAnalyzeProgress there but OnCPPprogress here.
  OnCalcProgress = 3,
  OnJoinProgress = 4,
  OnIsoChroneProgress = 5,
  OnRouteProgress = 6,
  OnCPPprogress = 201,
  OnTSPprogress = 202,
  OnIsoMultiNode = 203,
};

// The identifier as the dispatch layer takes it.
constexpr int32_t DispId(NetMember m) { return static_cast<int32_t>(m); }
// The enums' underlying type is int32_t, so the cast keeps each value exactly.
constexpr int32_t DispId(CalcMember m) { return static_cast<int32_t>(m); }
constexpr int32_t DispId(NetEvent e) { return static_cast<int32_t>(e); }
constexpr int32_t DispId(CalcEvent e) { return static_cast<int32_t>(e); }

}  // namespace kvnet
