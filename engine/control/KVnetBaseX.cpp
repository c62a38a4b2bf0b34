#include "engine/control/KVnetBaseX.h"

#include "engine/control/ControlHandles.h"
#include "engine/control/ControlText.h"

namespace kvnet {

using platform::automation::Call;
using platform::automation::DISPID;
using platform::automation::Variant;

TKVnetBaseX::TKVnetBaseX() : net_(std::make_unique<TKVnetBase>()) {
  source_ = "kvnet.KVnetBaseX";
  handle_ = ControlHandleAdd(TControlKind::Network, net_.get());
  InitializeControl();
  DefineMembers();
}

TKVnetBaseX::~TKVnetBaseX() {
  ControlHandleRemove(handle_);
  net_.reset();
}

void TKVnetBaseX::RaiseProgress(DISPID id, uint8_t progress) {
  Variant a[1] = {Variant(progress)};
  RaiseEvent(id, a);
}

void TKVnetBaseX::RaiseStoppable(DISPID id, Variant progress, bool& stop) {
  Variant a[2] = {progress, Variant(stop)};
  RaiseEvent(id, a);
  try {
    stop = a[1].ToBool();
  } catch (...) {
  }
}

void TKVnetBaseX::InitializeControl() {
  TKVnetBase& n = *net_;
  n.FOnAttributeCreateProgress = [this](void*, uint8_t p) { RaiseProgress(ev_OnAttributeCreateProgress, p); };
  n.FOnAttributeLoadProgress = [this](void*, uint8_t p) { RaiseProgress(ev_OnAttributeLoadProgress, p); };
  n.FOnNWCreateProgress = [this](void*, uint8_t p, bool& stop) {
    RaiseStoppable(ev_OnNWCreateProgress, Variant(p), stop);
  };
  n.FOnNWLoadProgress = [this](void*, uint8_t p) { RaiseProgress(ev_OnNWLoadProgress, p); };
  n.FOnNWexportProgress = [this](void*, uint8_t p) { RaiseProgress(ev_OnNWExportProgress, p); };
  n.FOnAnalyzeProgress = [this](void*, uint8_t p, bool& stop) {
    RaiseStoppable(ev_OnAnalyzeProgress, Variant(static_cast<int32_t>(p)), stop);
  };
}

void TKVnetBaseX::DefineMembers() {
  TKVnetBase& n = *net_;
  auto M = [this](DISPID id, const char* name, size_t argc, Handler fn) { Method(id, name, argc, std::move(fn)); };
  auto P = [this](DISPID id, const char* name, Handler get, Handler put) {
    Property(id, name, std::move(get), std::move(put));
  };

  M(1, "AirDistNode", 2, [&n](Call& c) { c.Return(n.AirDistNode(c.I4(0), c.I4(1))); });
  M(2, "AirDistPos", 4, [&n](Call& c) {
    c.Return(static_cast<float>(n.AirDistance(c.R8(0), c.R8(1), c.R8(2), c.R8(3))));
  });
  M(3, "AttributeCreate", 1, [&n](Call& c) { c.Return(n.AttributeCreate(c.BStr(0))); });
  M(4, "AttributeRead", 1, [&n](Call& c) { c.Return(n.AttributeRead(c.Bool(0))); });
  M(5, "CheckLink", 1, [&n](Call& c) { c.Return(n.CheckLink(c.I4(0))); });
  M(6, "CheckNode", 1, [&n](Call& c) { c.Return(n.CheckNode(c.I4(0))); });
  M(7, "Direction1", 3, [&n](Call& c) { c.Return(n.Direction1(c.I4(0), c.I4(1), c.I4(2))); });
  M(8, "Direction2", 3, [&n](Call& c) { c.Return(n.Direction2(c.I4(0), c.I4(1), c.I4(2))); });
  auto findNode = [&n](bool fast) {
    return [&n, fast](Call& c) {
      int32_t node0 = ArgI4OrZero(c, 2), node = node0;
      float dist0 = ArgR4OrZero(c, 3), dist = dist0;
      int32_t r = fast ? n.FindNodeFast(c.R8(0), c.R8(1), node, dist) : n.FindNode(c.R8(0), c.R8(1), node, dist);
      OutIfChanged(c, 2, node0, node);
      OutIfChanged(c, 3, dist0, dist);
      c.Return(r);
    };
  };
  M(9, "FindNode", 4, findNode(false));
  M(14, "LinkMax", 0, [&n](Call& c) { c.Return(n.LinkMax()); });
  M(15, "NodeCoordX", 1, [&n](Call& c) { c.Return(n.NodeCoordX(c.I4(0))); });
  M(16, "NodeCoordY", 1, [&n](Call& c) { c.Return(n.NodeCoordY(c.I4(0))); });
  M(17, "NodeCreate", 0, [&n](Call& c) { c.Return(n.NodeCreate()); });
  M(18, "NodeMax", 0, [&n](Call& c) { c.Return(n.NodeMax()); });
  M(22, "NWLoad", 0, [&n](Call& c) { c.Return(n.NWLoad()); });
  M(23, "NWLoaded", 0, [&n](Call& c) { c.Return(n.NWLoaded()); });
  M(24, "NWUnLoad", 0, [&n](Call&) { n.NWUnLoad(); });
  M(27, "SetSpeed", 2, [&n](Call& c) { n.SetSpeed(c.I2(0), c.R4(1)); });
  M(28, "Valency", 1, [&n](Call& c) { c.Return(n.Valency(c.I4(0))); });
  M(29, "AttributeSet", 2, [&n](Call& c) { c.Return(n.AttributeSet(c.I4(0), c.I2(1))); });
  M(30, "CloseLink", 2, [&n](Call& c) { c.Return(n.CloseLink(c.I4(0), c.I2(1))); });
  M(31, "FindNodeFast", 4, findNode(true));
  M(34, "NodeIndexCreate", 0, [&n](Call& c) { c.Return(n.NodeIndexCreate()); });
  M(35, "NodeIndexDrop", 0, [&n](Call&) { n.NodeIndexDrop(); });
  M(36, "NodeIndexExist", 0, [&n](Call& c) { c.Return(n.NodeIndexExist()); });
  P(43, "Coord", [&n](Call& c) { c.Return(static_cast<int32_t>(n.Coord())); },
    [&n](Call& c) { n.SetCoord(static_cast<uint8_t>(c.I4(0))); });
  P(44, "Coord2", [&n](Call& c) { c.Return(n.FCoord2); }, [&n](Call& c) { n.FCoord2 = c.Bool(0); });
  P(45, "Directory", [&n](Call& c) { c.Return(EngineTextToBStr(n.Directory())); },
    [&n](Call& c) { n.SetDirectory(c.BStr(0)); });
  P(46, "Mode", [&n](Call& c) { c.Return(static_cast<int16_t>(n.Mode())); },
    [&n](Call& c) { n.SetMode(static_cast<uint8_t>(c.I2(0))); });
  P(47, "Turnmode", [&n](Call& c) { c.Return(n.Turnmode()); }, [&n](Call& c) { n.SetTurnmode(c.Bool(0)); });
  P(48, "Units", [&n](Call& c) { c.Return(static_cast<int32_t>(n.Units())); },
    [&n](Call& c) { n.SetUnits(static_cast<uint8_t>(c.I4(0))); });
  M(53, "Identifier", 0, [this](Call& c) { c.Return(handle_); });
  M(57, "GetLinkDist", 1, [&n](Call& c) { c.Return(static_cast<double>(n.GetLinkDist(c.I4(0)))); });
  M(58, "Direction0", 5, [&n](Call& c) {
    c.Return(static_cast<double>(n.Direction0(c.R8(0), c.R8(1), c.I4(2), c.R8(3), c.R8(4))));
  });
  M(65, "RoundAboutExitnode", 1, [&n](Call& c) { c.Return(n.RoundAboutExitnode(c.I4(0))); });
  P(68, "GISformat", [&n](Call& c) { c.Return(static_cast<int32_t>(n.GISFormat())); },
    [&n](Call& c) { n.SetGISFormat(static_cast<uint8_t>(c.I4(0))); });
  P(69, "coordsys", [&n](Call& c) { c.Return(EngineTextToBStr(n.Coordsys())); }, nullptr);
  P(72, "ZLevelFile", [&n](Call& c) { c.Return(EngineTextToBStr(n.FZLevelFile)); },
    [&n](Call& c) { n.FZLevelFile = c.BStr(0); });
  P(73, "coord3", [&n](Call& c) { c.Return(n.FCoord3); }, [&n](Call& c) { n.FCoord3 = c.Bool(0); });
  P(75, "Coord3Cache", [&n](Call& c) { c.Return(n.FCoord3Cache); }, [&n](Call& c) { n.FCoord3Cache = c.Bool(0); });
  M(76, "ExternIDimport", 1, [&n](Call& c) { c.Return(n.ExternIDimport(c.BStr(0))); });
  M(77, "ExternIDopen", 1, [&n](Call& c) { c.Return(n.ExternIDopen(c.Bool(0))); });
  M(78, "ExternIDfindID", 1, [&n](Call& c) { c.Return(EngineTextToBStr(n.ExternIDfindID(c.I4(0)))); });
  M(79, "ExternIDfindIndex", 1, [&n](Call& c) { c.Return(n.ExternIDfindIndex(c.BStr(0))); });
  M(80, "GetOpenStatus", 1, [&n](Call& c) { c.Return(n.GetOpenStatus(c.I4(0))); });
  P(82, "ExtendedDatacheck", [&n](Call& c) { c.Return(n.FExtendedDataCheck); },
    [&n](Call& c) { n.FExtendedDataCheck = c.I4(0); });
  M(87, "Coordinate2Node", 4, [&n](Call& c) {
    int32_t node0 = ArgI4OrZero(c, 2), node = node0;
    double dist0 = ArgR8OrZero(c, 3), dist = dist0;
    int32_t r = n.Coordinate2Node(c.R8(0), c.R8(1), node, dist);
    OutIfChanged(c, 2, node0, node);
    OutIfChanged(c, 3, dist0, dist);
    c.Return(r);
  });
  M(88, "Coordinate2NodeIgnoreGet", 1, [&n](Call& c) { c.Return(n.Coordinate2NodeIgnoreGet(c.I4(0))); });
  M(89, "Coordinate2NodeIgnoreReset", 1, [&n](Call& c) { n.Coordinate2NodeIgnoreReset(c.I4(0)); });
  M(90, "Coordinate2NodeIgnoreResetAll", 0, [&n](Call&) { n.Coordinate2NodeIgnoreResetAll(); });
  M(91, "Coordinate2NodeIgnoreSet", 1, [&n](Call& c) { n.Coordinate2NodeIgnoreSet(c.I4(0)); });
  M(92, "Coordinate2Location", 8, [&n](Call& c) {
    int32_t link0 = ArgI4OrZero(c, 2), side0 = ArgI4OrZero(c, 4);
    double pct0 = ArgR8OrZero(c, 3), dist0 = ArgR8OrZero(c, 5), xn0 = ArgR8OrZero(c, 6), yn0 = ArgR8OrZero(c, 7);
    int32_t link = link0, side = side0;
    double pct = pct0, dist = dist0, xn = xn0, yn = yn0;
    int32_t r = n.Coordinate2Location(c.R8(0), c.R8(1), link, pct, side, dist, xn, yn);
    OutIfChanged(c, 2, link0, link);
    OutIfChanged(c, 3, pct0, pct);
    OutIfChanged(c, 4, side0, side);
    OutIfChanged(c, 5, dist0, dist);
    OutIfChanged(c, 6, xn0, xn);
    OutIfChanged(c, 7, yn0, yn);
    c.Return(r);
  });
  M(93, "Coordinate2LocationIgnoreGet", 1, [&n](Call& c) { c.Return(n.Coordinate2LocationIgnoreGet(c.I4(0))); });
  M(94, "Coordinate2LocationIgnoreReset", 1, [&n](Call& c) { n.Coordinate2LocationIgnoreReset(c.I4(0)); });
  M(95, "Coordinate2LocationIgnoreResetAll", 0, [&n](Call&) { n.Coordinate2LocationIgnoreResetAll(); });
  M(96, "Coordinate2LocationIgnoreSet", 1, [&n](Call& c) { n.Coordinate2LocationIgnoreSet(c.I4(0)); });
  M(201, "Coordinate2LocationIgnoreNodes", 1, [&n](Call& c) { n.Coordinate2LocationIgnoreNodes(c.I4(0)); });
  M(204, "Location2Coordinate", 4, [&n](Call& c) {
    double x0 = ArgR8OrZero(c, 2), y0 = ArgR8OrZero(c, 3), x = x0, y = y0;
    int32_t r = n.Location2Coordinate(c.I4(0), c.R8(1), x, y);
    OutIfChanged(c, 2, x0, x);
    OutIfChanged(c, 3, y0, y);
    c.Return(r);
  });
  P(207, "EncryptionKey", [&n](Call& c) { c.Return(n.EncryptionKey()); },
    [&n](Call& c) { n.SetEncryptionKey(c.I4(0)); });
  M(208, "AttributeLoad", 1, [&n](Call& c) { c.Return(n.AttributeLoad(c.Bool(0))); });
  M(209, "ErrorMsg", 1, [](Call& c) { c.Return(EngineTextToBStr(TKVnetBase::ErrorMsg(c.I4(0)))); });
  M(210, "RoadNameCreate", 2, [&n](Call& c) { c.Return(n.RoadNameCreate(c.I4(0), c.BStr(1))); });
  M(211, "RoadNameLoad", 2, [&n](Call& c) { c.Return(n.RoadNameLoad(c.I4(0), c.Bool(1))); });
  M(212, "RoadNameClose", 1, [&n](Call& c) { n.RoadNameClose(c.I4(0)); });
  auto nameGet = [&n](bool byLink) {
    return [&n, byLink](Call& c) {
      c.Out(2, Variant(std::string()));
      std::string text;
      int32_t r = byLink ? n.RoadName1_Get(c.I4(0), c.I4(1), text) : n.RoadName2_Get(c.I4(0), c.I4(1), text);
      c.Out(2, Variant(EngineTextToBStr(text)));
      c.Return(r);
    };
  };
  M(213, "RoadName1_Get", 3, nameGet(true));
  M(214, "RoadName2_Get", 3, nameGet(false));
  M(215, "RoadNameID_Get", 2, [&n](Call& c) { c.Return(n.RoadNameID_Get(c.I4(0), c.I4(1))); });
  P(216, "EPSG", [&n](Call& c) { c.Return(n.FEpsg); }, [&n](Call& c) { n.FEpsg = c.I4(0); });
  M(217, "Coordinate2LocationSimple", 4, [&n](Call& c) {
    int32_t link0 = ArgI4OrZero(c, 2), link = link0;
    double pct0 = ArgR8OrZero(c, 3), pct = pct0;
    int32_t r = n.Coordinate2LocationSimple(c.R8(0), c.R8(1), link, pct);
    OutIfChanged(c, 2, link0, link);
    OutIfChanged(c, 3, pct0, pct);
    c.Return(r);
  });
  M(218, "AttributeCreate2", 3, [&n](Call& c) { c.Return(n.AttributeCreate2(c.BStr(0), c.BStr(1), c.I4(2))); });
  M(220, "RoadNameCreate2", 6, [&n](Call& c) {
    c.Return(n.RoadNameCreate2(c.I4(0), c.BStr(1), c.BStr(2), c.BStr(3), c.I4(4), c.I4(5)));
  });
  P(222, "SpatialIndexLinksPercell", [&n](Call& c) { c.Return(n.SpatialIndexLinksPerCell()); },
    [&n](Call& c) { n.SetSpatialIndexLinksPerCell(c.I4(0)); });
  M(225, "AttributeLoad2", 2, [&n](Call& c) { c.Return(n.AttributeLoad2(c.Bool(0), c.BStr(1))); });
  M(227, "CloseLinkFixed", 2, [&n](Call& c) { c.Return(n.CloseLinkFixed(c.I4(0), c.I2(1))); });
  M(237, "ExternIDimport2", 3, [&n](Call& c) { c.Return(n.ExternIDimport2(c.BStr(0), c.BStr(1), c.I4(2))); });
  P(238, "CoordinateWindow", [&n](Call& c) { c.Return(n.CoordinateWindow()); },
    [&n](Call& c) { n.SetCoordinateWindow(c.R8(0)); });
}

}  // namespace kvnet
