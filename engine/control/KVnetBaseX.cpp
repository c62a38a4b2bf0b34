/*
 * TKVnetBaseX owns one TKVnetBase and enters it in the handle table as a network control. The
 * handle is what its Identifier member returns and what a calculation control's SetNet accepts.
 * The constructor routes the engine's progress callbacks to sink events, then registers a handler
 * or getter/setter pair for each network member. Members with output arguments follow the same
 * pattern as the calculation control: read the caller's values, call the engine, then write back
 * only what changed. Byte-sized settings pass through ByteOrOutOfRange. Fields without engine
 * setters are read and written directly.
 */
#include "engine/control/KVnetBaseX.h"

#include "engine/control/ControlHandles.h"
#include "engine/control/ControlText.h"

namespace kvnet {

using platform::automation::Call;
using platform::automation::Variant;

TKVnetBaseX::TKVnetBaseX() : net_(std::make_unique<TKVnetBase>()) {
  source_ = "kvnet.KVnetBaseX";
  // The engine object is stored under the Network kind, which is what TKVcalcX::SetNet checks
  // before casting it back.
  handle_ = ControlHandleAdd(TControlKind::Network, net_.get());
  InitializeControl();
  DefineMembers();
}

TKVnetBaseX::~TKVnetBaseX() {
  // The handle is removed before net_ is destroyed, so a lookup no longer finds the freed engine.
  ControlHandleRemove(handle_);
  net_.reset();
}

// The progress byte is sent as the event's only argument.
void TKVnetBaseX::RaiseProgress(NetEvent id, uint8_t progress) {
  Variant a[1] = {Variant(progress)};
  RaiseEvent(DispId(id), a);
}

// The progress value arrives already as a variant, so each caller picks its type. stop is read
// back after the event, so a sink that sets it ends the engine's work, and if it does not convert
// to bool, stop keeps its earlier value.
void TKVnetBaseX::RaiseStoppable(NetEvent id, Variant progress, bool& stop) {
  Variant a[2] = {progress, Variant(stop)};
  RaiseEvent(DispId(id), a);
  try {
    stop = a[1].ToBool();
  } catch (...) {
  }
}

void TKVnetBaseX::InitializeControl() {
  TKVnetBase& n = *net_;
  // Only network creation and analysis get a stop flag. Attribute, load and export progress only
  // report.
  n.FOnAttributeCreateProgress = [this](void*, uint8_t p) { RaiseProgress(NetEvent::OnAttributeCreateProgress, p); };
  n.FOnAttributeLoadProgress = [this](void*, uint8_t p) { RaiseProgress(NetEvent::OnAttributeLoadProgress, p); };
  n.FOnNWCreateProgress = [this](void*, uint8_t p, bool& stop) {
    // Network-creation progress is sent as a byte variant.
    RaiseStoppable(NetEvent::OnNWCreateProgress, Variant(p), stop);
  };
  n.FOnNWLoadProgress = [this](void*, uint8_t p) { RaiseProgress(NetEvent::OnNWLoadProgress, p); };
  n.FOnNWexportProgress = [this](void*, uint8_t p) { RaiseProgress(NetEvent::OnNWExportProgress, p); };
  n.FOnAnalyzeProgress = [this](void*, uint8_t p, bool& stop) {
    // Analysis progress is widened to a 4-byte integer before it becomes a variant, unlike the
    // byte sent for network creation.
    RaiseStoppable(NetEvent::OnAnalyzeProgress, Variant(static_cast<int32_t>(p)), stop);
  };
}

void TKVnetBaseX::DefineMembers() {
  TKVnetBase& n = *net_;
  using N = NetMember;
  // The helpers work as in the calculation control, with names and identifiers both taken from the
  // NetMember list.
  auto M = [this](NetMember id, size_t argc, Handler fn) { Method(DispId(id), MemberName(id), argc, std::move(fn)); };
  auto P = [this](NetMember id, Handler get, Handler put) {
    Property(DispId(id), MemberName(id), std::move(get), std::move(put));
  };

  M(N::AirDistNode, 2, [&n](Call& c) { c.Return(n.AirDistNode(c.I4(0), c.I4(1))); });
  M(N::AirDistPos, 4, [&n](Call& c) {
    // The engine's double distance is narrowed to float for the caller.
    c.Return(static_cast<float>(n.AirDistance(c.R8(0), c.R8(1), c.R8(2), c.R8(3))));
  });
  M(N::AttributeCreate, 1, [&n](Call& c) { c.Return(n.AttributeCreate(c.BStr(0))); });
  M(N::AttributeRead, 1, [&n](Call& c) { c.Return(n.AttributeRead(c.Bool(0))); });
  M(N::CheckLink, 1, [&n](Call& c) { c.Return(n.CheckLink(c.I4(0))); });
  M(N::CheckNode, 1, [&n](Call& c) { c.Return(n.CheckNode(c.I4(0))); });
  M(N::Direction1, 3, [&n](Call& c) { c.Return(n.Direction1(c.I4(0), c.I4(1), c.I4(2))); });
  M(N::Direction2, 3, [&n](Call& c) { c.Return(n.Direction2(c.I4(0), c.I4(1), c.I4(2))); });
  // One handler serves both FindNode and FindNodeFast, differing only in the engine call.
  // Arguments 0 and 1 are inputs. Argument 2 is an integer output and argument 3 a float output.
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
  M(N::FindNode, 4, findNode(false));
  M(N::LinkMax, 0, [&n](Call& c) { c.Return(n.LinkMax()); });
  M(N::NodeCoordX, 1, [&n](Call& c) { c.Return(n.NodeCoordX(c.I4(0))); });
  M(N::NodeCoordY, 1, [&n](Call& c) { c.Return(n.NodeCoordY(c.I4(0))); });
  M(N::NodeCreate, 0, [&n](Call& c) { c.Return(n.NodeCreate()); });
  M(N::NodeMax, 0, [&n](Call& c) { c.Return(n.NodeMax()); });
  M(N::NWLoad, 0, [&n](Call& c) { c.Return(n.NWLoad()); });
  M(N::NWLoaded, 0, [&n](Call& c) { c.Return(n.NWLoaded()); });
  M(N::NWUnLoad, 0, [&n](Call&) { n.NWUnLoad(); });
  // The first argument is read as a 2-byte integer.
  M(N::SetSpeed, 2, [&n](Call& c) { n.SetSpeed(c.I2(0), c.R4(1)); });
  M(N::Valency, 1, [&n](Call& c) { c.Return(n.Valency(c.I4(0))); });
  M(N::AttributeSet, 2, [&n](Call& c) { c.Return(n.AttributeSet(c.I4(0), c.I2(1))); });
  M(N::CloseLink, 2, [&n](Call& c) { c.Return(n.CloseLink(c.I4(0), c.I2(1))); });
  M(N::FindNodeFast, 4, findNode(true));
  M(N::NodeIndexCreate, 0, [&n](Call& c) { c.Return(n.NodeIndexCreate()); });
  M(N::NodeIndexDrop, 0, [&n](Call&) { n.NodeIndexDrop(); });
  M(N::NodeIndexExist, 0, [&n](Call& c) { c.Return(n.NodeIndexExist()); });
  P(N::Coord, [&n](Call& c) { c.Return(static_cast<int32_t>(n.Coord())); },
    [&n](Call& c) { n.SetCoord(ByteOrOutOfRange(c.I4(0))); });
  // Coord2 reads and writes the engine field directly, with no setter. The same holds for coord3,
  // Coord3Cache, ZLevelFile, ExtendedDatacheck and EPSG.
  P(N::Coord2, [&n](Call& c) { c.Return(n.FCoord2); }, [&n](Call& c) { n.FCoord2 = c.Bool(0); });
  P(N::Directory, [&n](Call& c) { c.Return(EngineTextToBStr(n.Directory())); },
    [&n](Call& c) { n.SetDirectory(c.BStr(0)); });
  P(N::Mode, [&n](Call& c) { c.Return(static_cast<int16_t>(n.Mode())); },
    [&n](Call& c) { n.SetMode(ByteOrOutOfRange(c.I2(0))); });
  P(N::Turnmode, [&n](Call& c) { c.Return(n.Turnmode()); }, [&n](Call& c) { n.SetTurnmode(c.Bool(0)); });
  P(N::Units, [&n](Call& c) { c.Return(static_cast<int32_t>(n.Units())); },
    [&n](Call& c) { n.SetUnits(ByteOrOutOfRange(c.I4(0))); });
  // This returns the handle-table key from the constructor, the number a calculation control's
  // SetNet takes.
  M(N::Identifier, 0, [this](Call& c) { c.Return(handle_); });
  M(N::GetLinkDist, 1, [&n](Call& c) { c.Return(static_cast<double>(n.GetLinkDist(c.I4(0)))); });
  M(N::Direction0, 5, [&n](Call& c) {
    c.Return(static_cast<double>(n.Direction0(c.R8(0), c.R8(1), c.I4(2), c.R8(3), c.R8(4))));
  });
  M(N::RoundAboutExitnode, 1, [&n](Call& c) { c.Return(n.RoundAboutExitnode(c.I4(0))); });
  P(N::GISformat, [&n](Call& c) { c.Return(static_cast<int32_t>(n.GISFormat())); },
    [&n](Call& c) { n.SetGISFormat(static_cast<uint8_t>(c.I4(0))); });
  // With no setter the property is read-only.
  P(N::coordsys, [&n](Call& c) { c.Return(EngineTextToBStr(n.Coordsys())); }, nullptr);
  P(N::ZLevelFile, [&n](Call& c) { c.Return(EngineTextToBStr(n.FZLevelFile)); },
    [&n](Call& c) { n.FZLevelFile = c.BStr(0); });
  P(N::coord3, [&n](Call& c) { c.Return(n.FCoord3); }, [&n](Call& c) { n.FCoord3 = c.Bool(0); });
  P(N::Coord3Cache, [&n](Call& c) { c.Return(n.FCoord3Cache); }, [&n](Call& c) { n.FCoord3Cache = c.Bool(0); });
  M(N::ExternIDimport, 1, [&n](Call& c) { c.Return(n.ExternIDimport(c.BStr(0))); });
  M(N::ExternIDopen, 1, [&n](Call& c) { c.Return(n.ExternIDopen(c.Bool(0))); });
  M(N::ExternIDfindID, 1, [&n](Call& c) { c.Return(EngineTextToBStr(n.ExternIDfindID(c.I4(0)))); });
  M(N::ExternIDfindIndex, 1, [&n](Call& c) { c.Return(n.ExternIDfindIndex(c.BStr(0))); });
  M(N::GetOpenStatus, 1, [&n](Call& c) { c.Return(n.GetOpenStatus(c.I4(0))); });
  P(N::ExtendedDatacheck, [&n](Call& c) { c.Return(n.FExtendedDataCheck); },
    [&n](Call& c) { n.FExtendedDataCheck = c.I4(0); });
  // Here the distance output is a double, unlike the float used by FindNode.
  M(N::Coordinate2Node, 4, [&n](Call& c) {
    int32_t node0 = ArgI4OrZero(c, 2), node = node0;
    double dist0 = ArgR8OrZero(c, 3), dist = dist0;
    int32_t r = n.Coordinate2Node(c.R8(0), c.R8(1), node, dist);
    OutIfChanged(c, 2, node0, node);
    OutIfChanged(c, 3, dist0, dist);
    c.Return(r);
  });
  M(N::Coordinate2NodeIgnoreGet, 1, [&n](Call& c) { c.Return(n.Coordinate2NodeIgnoreGet(c.I4(0))); });
  M(N::Coordinate2NodeIgnoreReset, 1, [&n](Call& c) { n.Coordinate2NodeIgnoreReset(c.I4(0)); });
  M(N::Coordinate2NodeIgnoreResetAll, 0, [&n](Call&) { n.Coordinate2NodeIgnoreResetAll(); });
  M(N::Coordinate2NodeIgnoreSet, 1, [&n](Call& c) { n.Coordinate2NodeIgnoreSet(c.I4(0)); });
  // Arguments 0 and 1 are the inputs. Each of the six outputs, 2 to 7, is compared and written
  // back separately, so the caller sees only the values the engine changed.
  M(N::Coordinate2Location, 8, [&n](Call& c) {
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
  M(N::Coordinate2LocationIgnoreGet, 1, [&n](Call& c) { c.Return(n.Coordinate2LocationIgnoreGet(c.I4(0))); });
  M(N::Coordinate2LocationIgnoreReset, 1, [&n](Call& c) { n.Coordinate2LocationIgnoreReset(c.I4(0)); });
  M(N::Coordinate2LocationIgnoreResetAll, 0, [&n](Call&) { n.Coordinate2LocationIgnoreResetAll(); });
  M(N::Coordinate2LocationIgnoreSet, 1, [&n](Call& c) { n.Coordinate2LocationIgnoreSet(c.I4(0)); });
  M(N::Coordinate2LocationIgnoreNodes, 1, [&n](Call& c) { n.Coordinate2LocationIgnoreNodes(c.I4(0)); });
  M(N::Location2Coordinate, 4, [&n](Call& c) {
    double x0 = ArgR8OrZero(c, 2), y0 = ArgR8OrZero(c, 3), x = x0, y = y0;
    int32_t r = n.Location2Coordinate(c.I4(0), c.R8(1), x, y);
    OutIfChanged(c, 2, x0, x);
    OutIfChanged(c, 3, y0, y);
    c.Return(r);
  });
  P(N::EncryptionKey, [&n](Call& c) { c.Return(n.EncryptionKey()); },
    [&n](Call& c) { n.SetEncryptionKey(c.I4(0)); });
  M(N::AttributeLoad, 1, [&n](Call& c) { c.Return(n.AttributeLoad(c.Bool(0))); });
  // ErrorMsg is static and captures nothing, so it answers without a loaded network.
  M(N::ErrorMsg, 1, [](Call& c) { c.Return(EngineTextToBStr(TKVnetBase::ErrorMsg(c.I4(0)))); });
  M(N::RoadNameCreate, 2, [&n](Call& c) { c.Return(n.RoadNameCreate(c.I4(0), c.BStr(1))); });
  M(N::RoadNameLoad, 2, [&n](Call& c) { c.Return(n.RoadNameLoad(c.I4(0), c.Bool(1))); });
  M(N::RoadNameClose, 1, [&n](Call& c) { n.RoadNameClose(c.I4(0)); });
  // Output 2 is first set to an empty string and then, after the engine call, to the converted
  // text. Unlike the OutIfChanged members, the caller's variable is written on every call that
  // returns, whatever r is.
  auto nameGet = [&n](bool byLink) {
    return [&n, byLink](Call& c) {
      c.Out(2, Variant(std::string()));
      std::string text;
      // true selects RoadName1_Get and false selects RoadName2_Get, with the same arguments.
      int32_t r = byLink ? n.RoadName1_Get(c.I4(0), c.I4(1), text) : n.RoadName2_Get(c.I4(0), c.I4(1), text);
      c.Out(2, Variant(EngineTextToBStr(text)));
      c.Return(r);
    };
  };
  M(N::RoadName1_Get, 3, nameGet(true));
  M(N::RoadName2_Get, 3, nameGet(false));
  M(N::RoadNameID_Get, 2, [&n](Call& c) { c.Return(n.RoadNameID_Get(c.I4(0), c.I4(1))); });
  P(N::EPSG, [&n](Call& c) { c.Return(n.FEpsg); }, [&n](Call& c) { n.FEpsg = c.I4(0); });
  // This is a shorter form of Coordinate2Location, with only two outputs: argument 2 as an integer
  // and argument 3 as a double.
  M(N::Coordinate2LocationSimple, 4, [&n](Call& c) {
    int32_t link0 = ArgI4OrZero(c, 2), link = link0;
    double pct0 = ArgR8OrZero(c, 3), pct = pct0;
    int32_t r = n.Coordinate2LocationSimple(c.R8(0), c.R8(1), link, pct);
    OutIfChanged(c, 2, link0, link);
    OutIfChanged(c, 3, pct0, pct);
    c.Return(r);
  });
  M(N::AttributeCreate2, 3, [&n](Call& c) { c.Return(n.AttributeCreate2(c.BStr(0), c.BStr(1), c.I4(2))); });
  M(N::RoadNameCreate2, 6, [&n](Call& c) {
    c.Return(n.RoadNameCreate2(c.I4(0), c.BStr(1), c.BStr(2), c.BStr(3), c.I4(4), c.I4(5)));
  });
  P(N::SpatialIndexLinksPercell, [&n](Call& c) { c.Return(n.SpatialIndexLinksPerCell()); },
    [&n](Call& c) { n.SetSpatialIndexLinksPerCell(c.I4(0)); });
  M(N::AttributeLoad2, 2, [&n](Call& c) { c.Return(n.AttributeLoad2(c.Bool(0), c.BStr(1))); });
  // As in CloseLink, the second argument is read as a 2-byte integer.
  M(N::CloseLinkFixed, 2, [&n](Call& c) { c.Return(n.CloseLinkFixed(c.I4(0), c.I2(1))); });
  M(N::ExternIDimport2, 3, [&n](Call& c) { c.Return(n.ExternIDimport2(c.BStr(0), c.BStr(1), c.I4(2))); });
  // The setter passes the double to the engine setter as read.
  P(N::CoordinateWindow, [&n](Call& c) { c.Return(n.CoordinateWindow()); },
    [&n](Call& c) { n.SetCoordinateWindow(c.R8(0)); });
}

}  // namespace kvnet
