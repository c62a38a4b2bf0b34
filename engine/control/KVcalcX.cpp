#include "engine/control/KVcalcX.h"

#include "engine/control/ControlHandles.h"
#include "engine/control/ControlText.h"

namespace kvnet {

using platform::automation::Call;
using platform::automation::DISPID;
using platform::automation::Variant;

TKVcalcX::TKVcalcX() : calc_(std::make_unique<TKVcalc>()) {
  source_ = "kvnet.KVcalcX";
  handle_ = ControlHandleAdd(TControlKind::Calculation, calc_.get());
  InitializeControl();
  DefineMembers();
}

TKVcalcX::~TKVcalcX() {
  ControlHandleRemove(handle_);
  calc_.reset();
}

int32_t TKVcalcX::SetNet(int32_t handle) {
  TControlKind kind;
  void* component = nullptr;
  if (handle == 0 || !ControlHandleFind(handle, kind, component)) return -1;
  if (kind != TControlKind::Network) return -2;
  calc_->BindNet(static_cast<TKVnetBase*>(component));
  return 0;
}

void TKVcalcX::InitializeControl() {
  TKVcalc& k = *calc_;
  auto progress = [this](DISPID id) {
    return [this, id](void*, uint8_t p) {
      Variant a[1] = {Variant(p)};
      RaiseEvent(id, a);
    };
  };
  auto stoppable = [this](DISPID id) {
    return [this, id](void*, uint8_t p, bool& stop) {
      Variant a[2] = {Variant(p), Variant(stop)};
      RaiseEvent(id, a);
      try {
        stop = a[1].ToBool();
      } catch (...) {
      }
    };
  };
  k.OnCalcProgress = progress(ev_OnCalcProgress);
  k.OnJoinProgress = progress(ev_OnJoinProgress);
  k.OnIsoChroneProgress = progress(ev_OnIsoChroneProgress);
  k.OnRouteProgress = progress(ev_OnRouteProgress);
  k.OnCPPprogress = stoppable(ev_OnCPPprogress);
  k.OnTSPprogress = stoppable(ev_OnTSPprogress);
}

void TKVcalcX::DefineMembers() {
  TKVcalc& k = *calc_;
  auto M = [this](DISPID id, const char* name, size_t argc, Handler fn) { Method(id, name, argc, std::move(fn)); };
  auto P = [this](DISPID id, const char* name, Handler get, Handler put) {
    Property(id, name, std::move(get), std::move(put));
  };

  M(1, "BestNode", 0, [&k](Call& c) { c.Return(k.BestNode()); });
  M(2, "ExtraVarCreate", 0, [&k](Call& c) { c.Return(k.ExtraVarCreate()); });
  M(3, "ExtraVarDrop", 0, [&k](Call&) { k.ExtraVarDrop(); });
  M(4, "ExtraVarExist", 0, [&k](Call& c) { c.Return(k.ExtraVarExist()); });
  M(5, "GetLinkCost", 1, [&k](Call& c) { c.Return(k.GetLinkCost(c.I4(0))); });
  M(6, "GetLinkExtra", 1, [&k](Call& c) { c.Return(k.GetLinkExtra(c.I4(0))); });
  M(7, "GetNodeCost", 1, [&k](Call& c) { c.Return(k.GetNodeCost(c.I4(0))); });
  M(8, "GetNodeExtra", 1, [&k](Call& c) { c.Return(k.GetNodeExtra(c.I4(0))); });
  M(10, "Route", 2, [&k](Call& c) { c.Return(k.Route(c.I4(0), c.I4(1))); });
  M(11, "RouteFind", 1, [&k](Call& c) { c.Return(k.RouteFind(c.I4(0))); });
  M(12, "RouteGetLink", 1, [&k](Call& c) { c.Return(k.RouteGetLink(c.I4(0))); });
  M(13, "RouteGetNode", 1, [&k](Call& c) { c.Return(k.RouteGetNode(c.I4(0))); });
  M(14, "RouteReady", 0, [&k](Call& c) { c.Return(k.RouteReady()); });
  M(15, "RouteSave", 2, [&k](Call& c) { c.Return(k.RouteSave(c.Bool(0), c.Bool(1))); });
  M(16, "StepsClear", 0, [&k](Call&) { k.StepsClear(); });
  M(28, "OptimumAlpha", 0, [&k](Call& c) { c.Return(k.OptimumAlpha()); });
  M(29, "ResultDrop", 0, [&k](Call&) { k.ResultDrop(); });
  M(30, "ResultGetLink", 1, [&k](Call& c) { c.Return(k.ResultGetLink(c.I4(0))); });
  M(31, "ResultGetNode", 1, [&k](Call& c) { c.Return(k.ResultGetNode(c.I4(0))); });
  M(32, "ResultSaveLink", 0, [&k](Call& c) { c.Return(k.ResultSaveLink()); });
  M(33, "ResultSaveNode", 0, [&k](Call& c) { c.Return(k.ResultSaveNode()); });
  M(35, "TSP", 2, [&k](Call& c) { c.Return(k.Tsp(c.I4(0), c.I2(1))); });
  P(43, "Alpha", [&k](Call& c) { c.Return(k.Alpha()); }, [&k](Call& c) { k.SetAlpha(c.R4(0)); });
  P(44, "CostDist", [&k](Call& c) { c.Return(k.CostDist()); }, [&k](Call& c) { k.SetCostDist(c.R4(0)); });
  P(45, "CostTime", [&k](Call& c) { c.Return(k.CostTime()); }, [&k](Call& c) { k.SetCostTime(c.R4(0)); });
  P(46, "ExtraDist", [&k](Call& c) { c.Return(k.ExtraDist()); }, [&k](Call& c) { k.SetExtraDist(c.R4(0)); });
  P(47, "ExtraTime", [&k](Call& c) { c.Return(k.ExtraTime()); }, [&k](Call& c) { k.SetExtraTime(c.R4(0)); });
  P(48, "ResultField", [&k](Call& c) { c.Return(EngineTextToBStr(k.ResultField())); },
    [&k](Call& c) { k.SetResultField(c.BStr(0)); });
  // The stored file names keep at most 255 characters.
  auto cut255 = [](std::string s) {
    if (s.size() > 255) s.resize(255);
    return s;
  };
  P(49, "ResultFileLink", [&k](Call& c) { c.Return(EngineTextToBStr(k.ResultFileLink())); },
    [&k, cut255](Call& c) { k.SetResultFileLink(cut255(c.BStr(0))); });
  P(50, "ResultFileNode", [&k](Call& c) { c.Return(EngineTextToBStr(k.ResultFileNode())); },
    [&k, cut255](Call& c) { k.SetResultFileNode(cut255(c.BStr(0))); });
  P(51, "UTurnAllowed", [&k](Call& c) { c.Return(k.UTurnAllowed()); },
    [&k](Call& c) { k.SetUTurnAllowed(c.Bool(0)); });
  M(55, "StepsAdd", 1, [&k](Call& c) { k.StepsAdd(c.R8(0)); });
  M(59, "RouteDyn", 8, [&k](Call& c) {
    int32_t f10 = ArgI4OrZero(c, 4), f20 = ArgI4OrZero(c, 5), len0 = ArgI4OrZero(c, 6);
    float ex0 = ArgR4OrZero(c, 7);
    int32_t f1 = f10, f2 = f20, len = len0;
    float ex = ex0;
    float r = k.RouteDyn(c.I4(0), c.I4(1), static_cast<double>(c.R4(2)), static_cast<double>(c.R4(3)), f1, f2, len,
                         ex);
    OutIfChanged(c, 4, f10, f1);
    OutIfChanged(c, 5, f20, f2);
    OutIfChanged(c, 6, len0, len);
    OutIfChanged(c, 7, ex0, ex);
    c.Return(r);
  });
  M(60, "SetNet", 1, [this](Call& c) { c.Return(SetNet(c.I4(0))); });
  P(75, "AddNodes", [&k](Call& c) { c.Return(k.AddNodes()); }, [&k](Call& c) { k.SetAddNodes(c.R8(0)); });
  M(203, "RouteFindDyn", 6, [&k](Call& c) {
    int32_t f10 = ArgI4OrZero(c, 2), f20 = ArgI4OrZero(c, 3), len0 = ArgI4OrZero(c, 4);
    double ex0 = ArgR8OrZero(c, 5);
    int32_t f1 = f10, f2 = f20, len = len0;
    float ex = static_cast<float>(ex0);
    float r = k.RouteFindDyn(c.I4(0), c.R8(1), f1, f2, len, ex);
    OutIfChanged(c, 2, f10, f1);
    OutIfChanged(c, 3, f20, f2);
    OutIfChanged(c, 4, len0, len);
    OutIfChanged(c, 5, static_cast<double>(static_cast<float>(ex0)), static_cast<double>(ex));
    c.Return(static_cast<double>(r));
  });
  M(204, "GetLinkCostDyn", 2, [&k](Call& c) { c.Return(static_cast<double>(k.GetLinkCostDyn(c.I4(0), c.R8(1)))); });
  M(205, "GetLinkExtraDyn", 2,
    [&k](Call& c) { c.Return(static_cast<double>(k.GetLinkExtraDyn(c.I4(0), c.R8(1)))); });
  M(208, "LocationListGet", 3, [&k](Call& c) {
    int32_t link0 = ArgI4OrZero(c, 1), link = link0;
    double pct0 = ArgR8OrZero(c, 2), pct = pct0;
    int32_t r = k.LocationListGet(c.I4(0), link, pct);
    OutIfChanged(c, 1, link0, link);
    OutIfChanged(c, 2, pct0, pct);
    c.Return(r);
  });
  M(209, "LocationListSet", 3, [&k](Call& c) { c.Return(k.LocationListSet(c.I4(0), c.I4(1), c.R8(2))); });
  M(210, "LocationListGetOldPos", 1, [&k](Call& c) { c.Return(k.LocationListGetOldPos(c.I4(0))); });
  M(211, "LocationListGetNewPos", 1, [&k](Call& c) { c.Return(k.LocationListGetNewPos(c.I4(0))); });
  M(212, "LocationListLimit", 0, [&k](Call& c) { c.Return(k.LocationListLimit()); });
  M(218, "TSP2dyn", 3, [&k](Call& c) { c.Return(k.Tsp2Dyn(c.I4(0), c.I4(1), c.I4(2))); });
  M(219, "TSP2", 3, [&k](Call& c) { c.Return(k.Tsp2(c.I4(0), c.I4(1), c.I4(2))); });
  M(220, "TSPextra", 0, [&k](Call& c) { c.Return(static_cast<double>(k.TSPextra())); });
  M(221, "TSP2extra", 0, [&k](Call& c) { c.Return(static_cast<double>(k.TSP2extra())); });
  P(222, "ATSP", [&k](Call& c) { c.Return(k.ATSP()); }, [&k](Call& c) { k.SetATSP(c.Bool(0)); });
  // Any value is stored, also 5 (the in-memory array) and values outside the enumeration.
  P(223, "GISformat", [&k](Call& c) { c.Return(static_cast<int32_t>(k.GISFormat())); },
    [&k](Call& c) { k.SetGISFormat(static_cast<uint8_t>(c.I4(0))); });
  M(230, "SetShortest", 0, [&k](Call&) { k.SetShortest(); });
  M(231, "SetFastest", 0, [&k](Call&) { k.SetFastest(); });
  M(232, "ViaListSet", 3, [&k](Call& c) { c.Return(k.ViaListSet(c.I4(0), c.BStr(1), c.R8(2))); });
  M(234, "RouteList", 12, [&k](Call& c) {
    double d0 = ArgR8OrZero(c, 10), t0 = ArgR8OrZero(c, 11), d = d0, t = t0;
    int32_t r = k.RouteList(c.BStr(0), c.I4(1), c.I4(2), c.I4(3), c.I4(4), c.R8(5), c.Date(6), c.I4(7), c.Bool(8),
                            c.I4(9), d, t);
    OutIfChanged(c, 10, d0, d);
    OutIfChanged(c, 11, t0, t);
    c.Return(r);
  });
  P(237, "SharpTurnDrivingDirections", [&k](Call& c) { c.Return(k.SharpTurnDrivingDirections()); },
    [&k](Call& c) { k.SetSharpTurnDrivingDirections(c.I4(0)); });
  P(250, "Hierarchy", [&k](Call& c) { c.Return(k.Hierarchy()); }, [&k](Call& c) { k.SetHierarchy(c.Bool(0)); });
  M(252, "RouteDyn_Approach", 10, [&k](Call& c) {
    int32_t f10 = ArgI4OrZero(c, 6), f20 = ArgI4OrZero(c, 7), len0 = ArgI4OrZero(c, 8);
    float ex0 = ArgR4OrZero(c, 9);
    int32_t f1 = f10, f2 = f20, len = len0;
    float ex = ex0;
    float r = k.RouteDyn_Approach(c.I4(0), c.I4(1), c.R8(2), c.R8(3), c.I4(4), c.I4(5), f1, f2, len, ex);
    OutIfChanged(c, 6, f10, f1);
    OutIfChanged(c, 7, f20, f2);
    OutIfChanged(c, 8, len0, len);
    OutIfChanged(c, 9, ex0, ex);
    c.Return(static_cast<double>(r));
  });
  P(254, "IsoCostOffSet", [&k](Call& c) { c.Return(k.IsoCostOffset()); },
    [&k](Call& c) { k.SetIsoCostOffset(c.Bool(0)); });
  P(255, "SearchDist", [&k](Call& c) { c.Return(k.SearchDist()); }, [&k](Call& c) { k.SetSearchDist(c.R8(0)); });
  M(256, "ViaListClear", 0, [&k](Call&) { k.ViaListClear(); });
  M(261, "RouteListExitMode", 1, [&k](Call& c) { k.RouteListExitMode(c.I4(0)); });
}

}  // namespace kvnet
