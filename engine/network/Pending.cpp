// Members whose implementation is still being written.
#include "engine/network/TCoord3Read.h"
#include "engine/network/TExternID.h"
#include "engine/network/TKVSpatialSearch.h"
#include "engine/network/TKVnetBase.h"
#include "engine/network/TRoadFile.h"
#include "engine/network/TTurnRestrictions.h"

namespace kvnet {

TCoord3Read::TCoord3Read(int32_t key) : key_(key), scrambler_(key) {}
TCoord3Read::~TCoord3Read() {}
void TCoord3Read::Open(const std::string&, bool) {}
int32_t TCoord3Read::GetPoints(int32_t, TSegments&) { return -46; }
int32_t TCoord3Read::PointCount(int32_t) { return -46; }
int32_t TCoord3Read::GetPoint(int32_t, int32_t, double&, double&) { return -46; }
int32_t TCoord3Read::EndPoint(int32_t, bool, double&, double&) { return -10; }

TRoadFile::TRoadFile() {}
TRoadFile::~TRoadFile() {}
void TRoadFile::Close() { open_ = false; }

void TKVSpatialSearch::SizeForNetwork() {}

TTurnRestrictions::TTurnRestrictions(int32_t linkCount) : linkCount_(linkCount) {}
float TTurnRestrictions::BucketCost(int32_t, int32_t) const { return 0; }

int32_t TKVnetBase::LinkPolyline(int32_t, TSegments&) { return -53; }
int32_t TKVnetBase::Location2Coordinate(int32_t, double, double&, double&) { return -53; }
void TKVnetBase::SetSpeed(int16_t roadclass, float speed) {
  if (speed >= 1 && roadclass >= 0 && roadclass <= 31) FSpeed[FMode][roadclass] = speed;
}
int32_t TKVnetBase::AttributeLoad(bool) { return -53; }
int32_t TKVnetBase::AttributeLoad2(bool, const std::string&) { return -53; }
int32_t TKVnetBase::AttributeLoadFile(bool, const std::string&) { return -53; }
int32_t TKVnetBase::CloseLink(int32_t, int16_t) { return -53; }
int32_t TKVnetBase::CloseLinkFixed(int32_t, int16_t) { return -53; }
int32_t TKVnetBase::AttributeSet(int32_t, int16_t) { return -53; }
int32_t TKVnetBase::AttributeCreate(const std::string&) { return -53; }
int32_t TKVnetBase::AttributeCreate2(const std::string&, const std::string&, int32_t) { return -53; }
int32_t TKVnetBase::RoadNameLoad(int32_t, bool) { return -53; }
void TKVnetBase::RoadNameClose(int32_t) {}
int32_t TKVnetBase::RoadName1_Get(int32_t, int32_t, std::string& t) { t.clear(); return -53; }
int32_t TKVnetBase::RoadName2_Get(int32_t, int32_t, std::string& t) { t.clear(); return -53; }
int32_t TKVnetBase::RoadNameID_Get(int32_t, int32_t) { return -53; }
int32_t TKVnetBase::RoadNameCreate(int32_t, const std::string&) { return -53; }
int32_t TKVnetBase::RoadNameCreate2(int32_t, const std::string&, const std::string&,
                                    const std::string&, int32_t, int32_t) { return -53; }
int32_t TKVnetBase::ExternIDimport(const std::string&) { return -53; }
int32_t TKVnetBase::ExternIDimport2(const std::string&, const std::string&, int32_t) { return -53; }
int32_t TKVnetBase::ExternIDopen(bool) { return -53; }
int32_t TKVnetBase::ExternIDfindIndex(const std::string&) { return -19; }
std::string TKVnetBase::ExternIDfindID(int32_t) { return {}; }
double TKVnetBase::AirDistanceKm(double, double, double, double) const { return 0; }
double TKVnetBase::AirDistanceInUnits(double, double, double, double) const { return 0; }
double TKVnetBase::AirDistance(double, double, double, double) const { return 0; }
double TKVnetBase::NodeAirDistanceKm(int32_t, int32_t) const { return 0; }
double TKVnetBase::NodeAirDistance(int32_t, int32_t) const { return 0; }
double TKVnetBase::AirDistNode(int32_t, int32_t) const { return -10; }
double TKVnetBase::LocationAirDistance(int32_t, double, int32_t, double) { return 0; }
double TKVnetBase::ParallelDistance(double, double, double) const { return 0; }
double TKVnetBase::MeridianDistance(double, double) const { return 0; }
int32_t TKVnetBase::Direction0(double, double, int32_t, double, double) const { return -53; }
int32_t TKVnetBase::Direction1(int32_t, int32_t, int32_t) const { return -53; }
int32_t TKVnetBase::Direction2(int32_t, int32_t, int32_t) { return -53; }
void TKVnetBase::ProjectPointOnPolyline(double, double, double, double, double, double, double&,
                                        double&, double&, int32_t&, double&, double&) const {}
void TKVnetBase::ClipPolyline(TSegments&, double, double) const {}
void TKVnetBase::MaxAirSpeed() {}
bool TKVnetBase::RoundAboutExitnode(int32_t) const { return false; }
bool TKVnetBase::RoundAboutJunction(int32_t) const { return false; }
int32_t TKVnetBase::CellOfX(double) const { return 0; }
int32_t TKVnetBase::CellOfY(double) const { return 0; }
int32_t TKVnetBase::Coordinate2Location(double, double, int32_t&, double&, int32_t&, double&,
                                        double&, double&) { return -53; }
int32_t TKVnetBase::Coordinate2LocationSimple(double, double, int32_t&, double&) { return -53; }
int32_t TKVnetBase::Coordinate2Node(double, double, int32_t&, double&) { return -53; }
int32_t TKVnetBase::FindNode(double, double, int32_t&, float&) const { return -53; }
int32_t TKVnetBase::FindNodeFast(double, double, int32_t&, float&) { return -53; }
void TKVnetBase::Coordinate2LocationIgnoreSet(int32_t) {}
void TKVnetBase::Coordinate2LocationIgnoreReset(int32_t) {}
bool TKVnetBase::Coordinate2LocationIgnoreGet(int32_t) const { return false; }
void TKVnetBase::Coordinate2LocationIgnoreResetAll() {}
void TKVnetBase::Coordinate2LocationIgnoreNodes(int32_t) {}
void TKVnetBase::Coordinate2NodeIgnoreSet(int32_t) {}
void TKVnetBase::Coordinate2NodeIgnoreReset(int32_t) {}
bool TKVnetBase::Coordinate2NodeIgnoreGet(int32_t) const { return false; }
void TKVnetBase::Coordinate2NodeIgnoreResetAll() {}
int32_t TKVnetBase::NodeCreate() { return -53; }

}  // namespace kvnet
