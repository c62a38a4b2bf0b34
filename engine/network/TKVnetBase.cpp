// Construction, settings, simple queries and the list of bound calculation components.
#include "engine/network/TKVnetBase.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "engine/network/TCoord3Read.h"
#include "engine/network/TExternID.h"
#include "engine/network/TKVSpatialSearch.h"
#include "engine/network/TRoadFile.h"
#include "engine/network/TTurnRestrictions.h"

namespace kvnet {

// Every speed in every mode and road class starts at 1.0 until SetSpeed changes it. Road-file
// slots 1..99 are filled and slot 0 stays empty, so a road-name id is used directly as the index.
// UpdateUnitFactors runs last so the three unit factors match the default FCoord and FUnits.
TKVnetBase::TKVnetBase() {
  for (auto& row : FSpeed)
    for (float& s : row) s = 1.0f;
  for (int i = 1; i <= 99; ++i) FRoadFiles[i] = std::make_unique<TRoadFile>();
  FSpatialSearch = std::make_unique<TKVSpatialSearch>(*this);
  FExternID = std::make_unique<TExternID>();
  UpdateUnitFactors();
}

// The network is unloaded first. FCalcs is then moved into a local list before the components are
// told, so a component that calls DetachCalc from NetworkDestroyed finds an empty list and cannot
// invalidate the loop.
TKVnetBase::~TKVnetBase() {
  NWUnLoad();
  std::vector<TBoundCalc*> calcs;
  calcs.swap(FCalcs);
  for (TBoundCalc* c : calcs)
    if (c) c->NetworkDestroyed();
}

// FCoord indexes the table of km per coordinate unit. A value above 15 falls back to the LatLong
// entry.
void TKVnetBase::UpdateUnitFactors() {
  static const float kKmPerUnit[16] = {
      1.609344f, 1.0f,        0.0000254f,  0.0003048f, 0.0009144f,   0.000001f,
      0.00001f,  0.001f,      0.0003048006f, 1.853184f, 1.0f,        0.0002011684f,
      0.002011684f, 0.00502921f, 0.0001f,  0.0000003527778f};
  FCoordUnitKm = kKmPerUnit[FCoord <= 15 ? FCoord : uint8_t{LatLong}];
  // Worked example: with Miles, FOutputUnitKm is 1.609344. A coordinate unit of 1.0 km then gives
  // FCoordUnitOut = 1.0 / 1.609344 ≈ 0.621 output units.
  FOutputUnitKm = FUnits == Miles ? 1.609344f : 1.0f;
  FCoordUnitOut = FCoordUnitKm / FOutputUnitKm;
}

void TKVnetBase::SetCoord(uint8_t value) {
  // Values above 15 are ignored so that UpdateUnitFactors never reads past the 16-entry table.
  if (value > 15) return;
  FCoord = value;
  UpdateUnitFactors();
  // Link costs depend on the coordinate unit, so bound components drop their cached largest link
  // cost.
  AttachedCalcsReset();
}

void TKVnetBase::SetUnits(uint8_t value) {
  // A value above 1 leaves FUnits unchanged, but the factors are still recomputed.
  if (value <= 1) FUnits = value;
  UpdateUnitFactors();
}

void TKVnetBase::SetMode(uint8_t value) {
  // Only 1..4 are accepted, matching the mode rows 1..4 of FSpeed.
  if (value >= 1 && value <= 4) FMode = value;
}

void TKVnetBase::SetDirectory(const std::string& value) {
  // Any byte up to and including the space character, such as tabs and newlines, counts as blank
  // and is trimmed from both ends.
  auto blank = [](unsigned char c) { return c <= ' '; };
  size_t b = 0, e = value.size();
  while (b < e && blank(static_cast<unsigned char>(value[b]))) ++b;
  while (e > b && blank(static_cast<unsigned char>(value[e - 1]))) --e;
  FDirectory = value.substr(b, e - b);
  // Worked example: "  /data/net \n" becomes "/data/net/". A blank or empty value leaves
  // FDirectory empty, with no '/' added.
  if (!FDirectory.empty() && FDirectory.back() != '/') FDirectory += '/';
}

void TKVnetBase::SetEncryptionKey(int32_t value) {
  // Once a network is loaded the key cannot change, so it always matches the files that were read.
  if (!FLoaded) FEncryptionKey = value;
}

void TKVnetBase::SetTurnmode(bool value) {
  if (!FLoaded) FTurnmode = value;
}

void TKVnetBase::SetGISFormat(uint8_t value) {
  // kGisFormatNone is rejected, so FGISFormat always keeps a real output format.
  if (value != kGisFormatNone) FGISFormat = value;
}

void TKVnetBase::SetCoordinateWindow(double value) {
  FCoordinateWindow = value;
  CoordinateWindowUpdate();
}

void TKVnetBase::SetSpatialIndexLinksPerCell(int32_t value) {
  if (value > 0) FSpatialIndexLinksPerCell = value;
}

void TKVnetBase::CoordinateWindowUpdate() {
  // Each side grows by FCoordinateWindow percent of the extent. Worked example: FMinX 0, FMaxX 10
  // and a window of 20 give dx = 2, so the X window is -2..12. A negative window turns the check
  // off in InCoordinateWindow.
  const double dx = (FMaxX - FMinX) * FCoordinateWindow / 100;
  FWindowMinX = FMinX - dx;
  FWindowMaxX = FMaxX + dx;
  const double dy = FCoordinateWindow * (FMaxY - FMinY) / 100;
  FWindowMinY = FMinY - dy;
  FWindowMaxY = FMaxY + dy;
}

double TKVnetBase::NodeCoordX(int32_t node) const {
  // Errors come back as negative codes in the result: -10 means not loaded and -30 means out of
  // bounds.
  if (!FLoaded) return -10.0;
  if (!CheckNode(node)) return -30.0;
  return FNodeX[node];
}

double TKVnetBase::NodeCoordY(int32_t node) const {
  if (!FLoaded) return -10.0;
  if (!CheckNode(node)) return -30.0;
  return FNodeY[node];
}

float TKVnetBase::GetLinkDist(int32_t link) const {
  if (!FLoaded) return -10.0f;
  if (!CheckLink(link)) return -30.0f;
  // FLinkDist is kept in km. Dividing by FOutputUnitKm converts it to the output unit.
  return std::abs(FLinkDist[link]) / FOutputUnitKm;
}

// FValencyCount[i] counts the nodes with valency at least i, so nodes with more links have lower
// numbers. Worked example: counts 10, 8, 2 for i = 1..3 give node 5 valency 2 and node 11 valency
// 0.
int32_t TKVnetBase::NodeValency(int32_t node) const {
  for (int32_t i = FLevels; i >= 1; --i)
    if (FValencyCount[i] >= node) return i;
  return 0;
}

int32_t TKVnetBase::Valency(int32_t node) const {
  if (!FLoaded) return -10;
  if (!CheckNode(node)) return -30;
  return NodeValency(node);
}

int32_t TKVnetBase::LinkClosedFlags(int32_t link) const {
  // Adds 512 when the to-node lists the link as negative, meaning it may not be used to leave that
  // node. Adds 1024 for the same at the from-node. A node number outside 1..FNodeCount contributes
  // nothing.
  int32_t flags = 0;
  auto count = [&](int32_t node, int32_t value) {
    if (node < 1 || node > FNodeCount) return;
    // The counts do not grow with s, so the scan stops at the first level the node does not reach.
    for (int32_t s = 1; s <= FLevels && FValencyCount[s] >= node; ++s)
      if (FAdjacency[s][node] == -link) flags += value;
  };
  count(FToNode[link], 512);
  count(FFromNode[link], 1024);
  return flags;
}

int32_t TKVnetBase::GetOpenStatus(int32_t link) const {
  if (!FLoaded) return -10;
  if (!CheckLink(link)) return -30;
  return LinkClosedFlags(link);
}

int32_t TKVnetBase::AdjacentLink(uint8_t s, int32_t node) const {
  // A level or node outside the adjacency table, or an empty slot, yields 0.
  if (s < 1 || s > FLevels || node < 1 || FValencyCount[s] < node) return 0;
  const int32_t e = FAdjacency[s][node];
  if (e == 0) return 0;
  const int32_t l = e < 0 ? -e : e;
  // from + to - node gives the link's other end. For a loop link this is the same node.
  const int32_t other = FFromNode[l] + FToNode[l] - node;
  if (other >= 1 && other <= FNodeCount)
    for (int32_t t = 1; t <= FLevels && FValencyCount[t] >= other; ++t)
      if (FAdjacency[t][other] == -l) return 0;
  return l;
}

int32_t TKVnetBase::NodeIndexCreate() {
  if (!FLoaded) return -10;
  try {
    // Element 0 is allocated but left out of the sort, keeping the array 1-based. std::sort is not
    // stable, so nodes with equal X come out in no fixed order.
    FNodeIndex.assign(static_cast<size_t>(FNodeCount) + 1, 0);
    for (int32_t i = 1; i <= FNodeCount; ++i) FNodeIndex[i] = i;
    std::sort(FNodeIndex.begin() + 1, FNodeIndex.end(),
              [this](int32_t a, int32_t b) { return FNodeX[a] < FNodeX[b]; });
    FNodeIndexExists = true;
    return 0;
  } catch (const std::bad_alloc&) {
    // Allocation failure gives -41; any other exception gives -40.
    return -41;
  } catch (...) {
    return -40;
  }
}

void TKVnetBase::NodeIndexDrop() {
  FNodeIndex.clear();
  // shrink_to_fit releases the memory, not just the contents.
  FNodeIndex.shrink_to_fit();
  FNodeIndexExists = false;
}

// No duplicate check is made, and the pointer is not owned.
void TKVnetBase::AttachCalc(TBoundCalc* calc) { FCalcs.push_back(calc); }

void TKVnetBase::DetachCalc(TBoundCalc* calc) {
  auto it = std::find(FCalcs.begin(), FCalcs.end(), calc);
  // Only the first matching entry is removed.
  if (it != FCalcs.end()) FCalcs.erase(it);
}

void TKVnetBase::AttachedCalcsResize() {
  // Null entries are removed before the calls. The notifiers below only skip them.
  FCalcs.erase(std::remove(FCalcs.begin(), FCalcs.end(), nullptr), FCalcs.end());
  for (TBoundCalc* c : FCalcs) c->AllocateSearchArrays();
}

void TKVnetBase::AttachedCalcsReset() {
  FCalcs.erase(std::remove(FCalcs.begin(), FCalcs.end(), nullptr), FCalcs.end());
  for (TBoundCalc* c : FCalcs) c->DropMaxLinkCost();
}

void TKVnetBase::AttachedCalcsAdjacencyChanged() {
  for (TBoundCalc* c : FCalcs)
    if (c) c->AdjacencyChanged();
}

void TKVnetBase::AttachedCalcsNetworkChanging() {
  for (TBoundCalc* c : FCalcs)
    if (c) c->NetworkChanging();
}

void TKVnetBase::AttachedCalcsLoadFinished() {
  for (TBoundCalc* c : FCalcs)
    if (c) c->LoadFinished();
}

// Maps the negative result codes used across the network to text. Any other code gives "Not
// defined".
std::string TKVnetBase::ErrorMsg(int32_t code) {
  switch (code) {
    case 0: return "No error";
    case -10: return "Network not loaded";
    case -13: return "Invalid shapefile";
    case -14: return "Too many links at one node (no more than 1900)";
    case -15: return "Wrong version code in network file";
    case -16: return "Function not available in turnmode";
    case -18: return "Function only available in turnmode";
    case -19: return "External ID not open - see externIDopen";
    case -20: return "Field name not found in file";
    case -21: return "Field is not of type number/decimal 11.3";
    case -22: return "Field is not numerical";
    case -30: return "Number out of bounds";
    case -31: return "Could not load network: wrong path, file not found etc.";
    case -32: return "File could not be found, opened, created etc";
    case -33: return "Node2 / link2 not found";
    case -34: return "No node index created";
    case -35: return "Route not ready";
    case -36: return "Route index out of bounds";
    case -37: return "No results calculated";
    case -38: return "Nodes in subnet or node=0";
    case -39: return "Function ExtraVarCreate has not been called";
    case -40: return "General error";
    case -41: return "Out of memory";
    case -42: return "Internal error";
    case -44: return "No spatial index found (spatialindex.bin)";
    case -45: return "No link found";
    case -46: return "No coordinate file found (coord3.bin)";
    case -47: return "Not possible with encrypted files";
    case -48: return "Road file is already open";
    case -49: return "Road file is not open";
    case -50: return "Cancelled by user";
    case -51: return "Number of records in road file do not match network";
    case -52: return "The network contains subnets";
    case -53: return "(Not implemented yet)";
    case -54: return "No solution found, increase factor in function CPP";
    case -55: return "One or more nodes or locations are not defined in list";
    case -56: return "Only shortest or fastest route can be processed with this function";
    case -57: return "Function VRPcreate has not been called";
    case -58: return "VRP solution not possible - limits too tight";
    case -59: return "Isochrone steps too big - no output";
    case -60: return "Limit files has wrong size";
    case -61: return "Invalid 'lambda' parameter";
    case -62: return "Coordinate not within valid window";
    case -63: return "Call hierarchyload first";
    default: return "Not defined";
  }
}

}  // namespace kvnet
