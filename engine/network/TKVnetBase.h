// The routing engine's network component: one loaded road network in flat 1-based arrays.
//
// Calculation components read the public arrays directly and never change them; closures,
// speeds and attributes change only through the members below. Element 0 of every link or
// node array is allocated and holds nothing.
#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/network/KVTypes.h"
#include "engine/network/LargeArrays.h"
#include "engine/network/TBits.h"

namespace kvnet {

class TCoord3Read;
class TRoadFile;
class TTurnRestrictions;
class TExternID;
class TKVSpatialSearch;

// What a network tells the calculation components bound to it. Called on load, attribute
// load and coordinate-unit change only, never from a search loop.
class TBoundCalc {
 public:
  virtual ~TBoundCalc() = default;
  // The network was (re)loaded: size the search arrays for it.
  virtual void AllocateSearchArrays() = 0;
  // Link costs changed: forget the cached largest link cost.
  virtual void DropMaxLinkCost() = 0;
  // The network is being destroyed: clear the reference to it (without detaching).
  virtual void NetworkDestroyed() = 0;
  // Signs in FAdjacency changed (a link closed or reopened, attributes loaded), for a
  // calculator that keeps its own copy of them.
  virtual void AdjacencyChanged() {}
  // A load of the network or of its attributes finished: the time to prepare what the next
  // search would otherwise prepare first.
  virtual void LoadFinished() {}
  // The network's arrays are about to change: stop reading them.
  virtual void NetworkChanging() {}
};

// Output format codes of the network's own GIS output (values of the GIS writer's format).
inline constexpr uint8_t kGisFormatMIF = 0;
inline constexpr uint8_t kGisFormatNone = 4;

// The grid of spatialindex.bin. Cells are numbered column-major: cell = c * nY + r.
struct TSpatialGrid {
  int32_t Columns = 0;  // nX
  int32_t Rows = 0;     // nY
  bool Present = false;
  double CellWidth = 0, CellHeight = 0;
  double MinX = 0, MaxX = 0, MinY = 0, MaxY = 0;
};

class TKVnetBase {
 public:
  TKVnetBase();
  ~TKVnetBase();
  TKVnetBase(const TKVnetBase&) = delete;
  TKVnetBase& operator=(const TKVnetBase&) = delete;

  // ---- Events (raised only when set) ----
  TProgressEvent1 FOnAttributeLoadProgress;
  TProgressEvent1 FOnAttributeCreateProgress;
  TProgressEvent2 FOnNWCreateProgress;
  TProgressEvent2 FOnAnalyzeProgress;
  TProgressEvent1 FOnNWLoadProgress;
  TProgressEvent1 FOnNWexportProgress;
  TProgressEvent1 FOnRoadNameCreateProgress;

  // ---- Fields ----
  std::vector<int32_t> FValencyCount;  // [1..FLevels+1]: nodes with valency >= i; [FLevels+1] = 0
  float FOutputUnitKm = 1.0f;          // km per output distance unit
  float FCoordUnitKm = 1.0f;           // km per coordinate unit
  float FCoordUnitOut = 1.0f;          // output units per coordinate unit
  uint8_t FCoord = LatLong;
  bool FCoord2 = false;
  bool FCoord3 = false;
  bool FCoord3Cache = false;
  std::string FCoordsys;   // from node.bin, Windows-1252 bytes, at most 239
  std::string FDirectory;  // ends in '/' once set (see SetDirectory)
  int32_t FExtendedDataCheck = 0;
  int32_t FLinkCount = 0;
  int32_t FNodeCount = 0;
  uint8_t FMode = 1;
  bool FNodeIndexExists = false;
  bool FLoaded = false;
  double FMinX = 0, FMinY = 0, FMaxX = 0, FMaxY = 0;
  double FWindowMinX = 0, FWindowMinY = 0, FWindowMaxX = 0, FWindowMaxY = 0;
  TNetArray<int32_t> FFromNode, FToNode;    // [1..L]
  float FSpeed[5][32];                      // [mode 1..4][road class 0..31], output units per hour
  bool FTurnmode = false;
  uint8_t FUnits = Km;
  TNetArray<float> FLinkDist;    // [1..L] km
  TNetArray<float> FLinkTime;    // [1..L] minutes (= FLinkDist until attributes are loaded)
  int32_t FLevels = 0;
  // FAdjacency[s][n], s = 1..FLevels, n = 1..FValencyCount[s]: s-th signed link of node n.
  // Positive: the link may be used to leave n; negative: it may not.
  std::vector<TNetArray<int32_t>> FAdjacency;
  std::vector<int32_t> FNodeIndex;  // node numbers by ascending X, [1..N]
  std::vector<TBoundCalc*> FCalcs;  // bound calculation components, not owned
  TBits FRoundabout;                // attribute bit 11, [0..L]
  TBits FAttributeBit12;            // attribute bit 12, [0..L]
  TBits FNoUTurnAtFrom, FNoUTurnAtTo;  // bits 13, 14 (turn mode only)
  std::unique_ptr<TTurnRestrictions> FTurnRestrictions;  // turn mode only
  TNetArray<double> FNodeX, FNodeY;                      // [1..N]
  // Link limits: slots 1..3 (index 0 unused), one byte per link.
  std::array<std::vector<uint8_t>, 4> FLinkLimit;
  std::array<bool, 4> FLinkLimitPresent{};
  std::array<bool, 4> FLinkLimitBitMode{};  // false = threshold mode
  uint8_t FGISFormat = kGisFormatMIF;
  bool FCompactMIF = false;
  std::unique_ptr<TCoord3Read> FCoord3Reader;
  std::string FZLevelFile;
  std::string FZLevelText;
  std::unique_ptr<TExternID> FExternID;
  int32_t FEncryptionKey = 0;  // 0 = network files plain
  TBits FIgnoreLinks, FIgnoreNodes;  // present while a spatial index is loaded
  TFloatPointArray FScratchPoints;
  std::array<std::unique_ptr<TRoadFile>, 100> FRoadFiles;  // slots 1..99
  int32_t FEpsg = 4326;
  double FCoordinateWindow = 20.0;
  TSpatialGrid SpatialGrid;
  int32_t FSpatialIndexLinksPerCell = 50;
  // Grid cells as one flat list: entries of cell k are FCellEntries[FCellStart[k] .. FCellStart[k+1]-1].
  TNetArray<uint32_t> FCellStart;
  TNetArray<int32_t> FCellEntries;
  std::unique_ptr<TKVSpatialSearch> FSpatialSearch;
  std::mutex FLock;
  std::vector<uint8_t> FHierarchyLevels;  // per link, empty unless hierarchy levels are set
  double FMaxAirSpeed = 0;                // km/h, 0 = not computed
  TGISArray FGISArray;                    // in-memory result of the network's own GIS output

  // ---- Properties ----
  uint8_t Coord() const { return FCoord; }
  void SetCoord(uint8_t value);
  uint8_t Units() const { return FUnits; }
  void SetUnits(uint8_t value);
  uint8_t Mode() const { return FMode; }
  void SetMode(uint8_t value);
  const std::string& Directory() const { return FDirectory; }
  void SetDirectory(const std::string& value);
  int32_t EncryptionKey() const { return FEncryptionKey; }
  void SetEncryptionKey(int32_t value);
  bool Turnmode() const { return FTurnmode; }
  void SetTurnmode(bool value);
  uint8_t GISFormat() const { return FGISFormat; }
  void SetGISFormat(uint8_t value);
  double CoordinateWindow() const { return FCoordinateWindow; }
  void SetCoordinateWindow(double value);
  int32_t SpatialIndexLinksPerCell() const { return FSpatialIndexLinksPerCell; }
  void SetSpatialIndexLinksPerCell(int32_t value);
  const std::string& Coordsys() const { return FCoordsys; }
  // Stored without checks.
  bool Coord2() const { return FCoord2; }
  void SetCoord2(bool v) { FCoord2 = v; }
  bool Coord3() const { return FCoord3; }
  void SetCoord3(bool v) { FCoord3 = v; }
  bool Coord3Cache() const { return FCoord3Cache; }
  void SetCoord3Cache(bool v) { FCoord3Cache = v; }
  bool CompactMIF() const { return FCompactMIF; }
  void SetCompactMIF(bool v) { FCompactMIF = v; }
  int32_t Epsg() const { return FEpsg; }
  void SetEpsg(int32_t v) { FEpsg = v; }
  int32_t ExtendedDataCheck() const { return FExtendedDataCheck; }
  void SetExtendedDataCheck(int32_t v) { FExtendedDataCheck = v; }
  const std::string& ZLevelFile() const { return FZLevelFile; }
  void SetZLevelFile(const std::string& v) { FZLevelFile = v; }

  // ---- Network and queries ----
  int32_t NWLoad();
  void NWUnLoad();
  bool NWLoaded() const { return FLoaded; }
  int32_t LinkMax() const { return FLoaded ? FLinkCount : -10; }
  int32_t NodeMax() const { return FLoaded ? FNodeCount : -10; }
  bool CheckLink(int32_t link) const {
    return link >= 1 && link <= FLinkCount && FLinkDist[link] > 0;
  }
  bool CheckNode(int32_t node) const { return node >= 1 && node <= FNodeCount; }
  double NodeCoordX(int32_t node) const;
  double NodeCoordY(int32_t node) const;
  float GetLinkDist(int32_t link) const;
  int32_t Valency(int32_t node) const;
  int32_t NodeValency(int32_t node) const;
  int32_t GetOpenStatus(int32_t link) const;
  int32_t LinkClosedFlags(int32_t link) const;
  int32_t AdjacentLink(uint8_t s, int32_t node) const;
  bool InCoordinateWindow(double x, double y) const {
    return FCoordinateWindow < 0 ||
           (FWindowMinX <= x && x <= FWindowMaxX && FWindowMinY <= y && y <= FWindowMaxY);
  }
  void UpdateUnitFactors();
  void CoordinateWindowUpdate();
  int32_t NodeIndexCreate();
  void NodeIndexDrop();
  bool NodeIndexExist() const { return FNodeIndexExists; }
  int32_t NodeCreate();  // node layer through a GIS writer
  static std::string ErrorMsg(int32_t code);

  // ---- Bound calculation components ----
  void AttachCalc(TBoundCalc* calc);
  void DetachCalc(TBoundCalc* calc);
  void AttachedCalcsResize();
  void AttachedCalcsReset();
  void AttachedCalcsAdjacencyChanged();
  void AttachedCalcsLoadFinished();
  void AttachedCalcsNetworkChanging();

  // ---- Shape points ----
  int32_t LinkPolyline(int32_t link, TSegments& segments);
  // The polyline of any link number 1..L, zero-length links included, without checks.
  void ShapeOfLink(int32_t link, TSegments& segments);
  int32_t Location2Coordinate(int32_t link, double percent, double& x, double& y);

  // ---- Attributes, speeds and closures ----
  void SetSpeed(int16_t roadclass, float speed);
  int32_t AttributeLoad(bool oneway);
  int32_t AttributeRead(bool oneway) { return AttributeLoad(oneway); }
  int32_t AttributeLoad2(bool oneway, const std::string& filename);
  int32_t AttributeLoadFile(bool oneway, const std::string& path);
  int32_t CloseLink(int32_t link, int16_t code);
  int32_t CloseLinkFixed(int32_t link, int16_t code);
  int32_t AttributeSet(int32_t link, int16_t newattrib);
  int32_t AttributeCreate(const std::string& filename);
  int32_t AttributeCreate2(const std::string& filename, const std::string& fieldname,
                           int32_t fieldindex);

  // ---- Road names (slots 1..99) ----
  int32_t RoadNameLoad(int32_t id, bool cache);
  void RoadNameClose(int32_t id);
  int32_t RoadName1_Get(int32_t id, int32_t linkID, std::string& text);
  int32_t RoadName2_Get(int32_t id, int32_t roadNameID, std::string& text);
  int32_t RoadNameID_Get(int32_t id, int32_t linkID);
  int32_t RoadNameCreate(int32_t id, const std::string& filename);
  int32_t RoadNameCreate2(int32_t id, const std::string& filename, const std::string& fieldname1,
                          const std::string& fieldname2, int32_t fieldindex1, int32_t fieldindex2);

  // ---- External link IDs ----
  int32_t ExternIDimport(const std::string& filename);
  int32_t ExternIDimport2(const std::string& filename, const std::string& fieldname,
                          int32_t fieldindex);
  int32_t ExternIDopen(bool cache);
  int32_t ExternIDfindIndex(const std::string& id);
  std::string ExternIDfindID(int32_t link);

  // ---- Geodesy and link geometry ----
  double AirDistanceKm(double x1, double y1, double x2, double y2) const;
  double AirDistanceInUnits(double x1, double y1, double x2, double y2) const;
  double AirDistance(double x1, double y1, double x2, double y2) const;
  double NodeAirDistanceKm(int32_t node1, int32_t node2) const;
  double NodeAirDistance(int32_t node1, int32_t node2) const;
  double AirDistNode(int32_t node1, int32_t node2) const;
  float AirDistPos(double x1, double y1, double x2, double y2) const {
    return static_cast<float>(AirDistance(x1, y1, x2, y2));
  }
  double LocationAirDistance(int32_t link1, double percent1, int32_t link2, double percent2);
  double ParallelDistance(double x1, double x2, double lat) const;
  double MeridianDistance(double y1, double y2) const;
  int32_t Direction0(double x1, double y1, int32_t node, double x3, double y3) const;
  int32_t Direction1(int32_t node1, int32_t node2, int32_t node3) const;
  int32_t Direction2(int32_t link1, int32_t node2, int32_t link2);
  // Projection of P on segment A-B; distances in coordinate units (planar) or km (LatLong).
  void ProjectPointOnPolyline(double x1, double y1, double x2, double y2, double px, double py,
                              double& dist, double& seglen, double& along, int32_t& side,
                              double& xproj, double& yproj) const;
  // Cuts the polyline in place to the part from fraction p1 to fraction p2 of its length.
  void ClipPolyline(TSegments& polyline, double p1, double p2) const;
  // Cached maximum air speed over all links (km/h), computed when FMaxAirSpeed is 0.
  void MaxAirSpeed();
  bool RoundAboutExitnode(int32_t node) const;
  bool RoundAboutJunction(int32_t node) const;

  // ---- Spatial index and nearest-link search ----
  int32_t CellOfX(double x) const;
  int32_t CellOfY(double y) const;
  int32_t Coordinate2Location(double x, double y, int32_t& link, double& percent, int32_t& side,
                              double& dist, double& xnew, double& ynew);
  int32_t Coordinate2LocationSimple(double x, double y, int32_t& link, double& percent);
  int32_t Coordinate2Node(double x, double y, int32_t& node, double& dist);
  int32_t FindNode(double x, double y, int32_t& node, float& dist) const;
  int32_t FindNodeFast(double x, double y, int32_t& node, float& dist);
  void Coordinate2LocationIgnoreSet(int32_t link);
  void Coordinate2LocationIgnoreReset(int32_t link);
  bool Coordinate2LocationIgnoreGet(int32_t link) const;
  void Coordinate2LocationIgnoreResetAll();
  void Coordinate2LocationIgnoreNodes(int32_t mode);
  void Coordinate2NodeIgnoreSet(int32_t node);
  void Coordinate2NodeIgnoreReset(int32_t node);
  bool Coordinate2NodeIgnoreGet(int32_t node) const;
  void Coordinate2NodeIgnoreResetAll();

 private:
  void RaiseLoadProgress(int& last, int value);
  int32_t LoadSpatialIndex(const std::string& path, const std::function<void(int, int)>& columnDone);
};

}  // namespace kvnet
