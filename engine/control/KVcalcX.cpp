/*
 * TKVcalcX owns one TKVcalc and enters it in the handle table as a calculation control for its
 * whole life. The constructor first routes the engine's progress callbacks to dispatch events,
 * then registers a handler or getter/setter pair for each member. Each handler reads arguments by
 * position, calls the engine and returns its result. Members with output arguments read the
 * caller's current values, pass them in as starting values and write back only the values the
 * engine changed. SetNet links the engine to a network control found by its handle.
 */
#include "engine/control/KVcalcX.h"

#include "engine/control/ControlHandles.h"
#include "engine/control/ControlText.h"

namespace kvnet {

using platform::automation::Call;
using platform::automation::Variant;

TKVcalcX::TKVcalcX() : calc_(std::make_unique<TKVcalc>()) {
  source_ = "kvnet.KVcalcX";
  // The table stores the engine object, not this control, so a later lookup of this handle gives a
  // TKVcalc.
  handle_ = ControlHandleAdd(TControlKind::Calculation, calc_.get());
  InitializeControl();
  DefineMembers();
}

TKVcalcX::~TKVcalcX() {
  // The entry leaves the table before calc_ is destroyed, so a lookup from then on returns false
  // instead of the freed engine.
  ControlHandleRemove(handle_);
  calc_.reset();
}

// The outcomes are ordered: for example, handle 0 or an unknown handle gives -1, another
// TKVcalcX's WindowHandle() gives -2, and a network control's Identifier gives 0 after binding.
int32_t TKVcalcX::SetNet(int32_t handle) {
  TControlKind kind;
  void* component = nullptr;
  // Handle 0 is refused without a lookup.
  if (handle == 0 || !ControlHandleFind(handle, kind, component)) return -1;
  if (kind != TControlKind::Network) return -2;
  // Only entries of kind Network get here, and KVnetBaseX.cpp registers those with its TKVnetBase,
  // so the cast matches what was stored.
  calc_->BindNet(static_cast<TKVnetBase*>(component));
  return 0;
}

void TKVcalcX::InitializeControl() {
  TKVcalc& k = *calc_;
  // progress(id) builds one callback per event, capturing its id. The callback sends the engine's
  // progress byte as the only event argument.
  auto progress = [this](CalcEvent id) {
    return [this, id](void*, uint8_t p) {
      Variant a[1] = {Variant(p)};
      RaiseEvent(DispId(id), a);
    };
  };
  // stop is sent as the second argument and read back after the sink returns, so a sink that sets
  // it to true tells the engine to stop. If the variant no longer converts to bool, stop keeps the
  // value it had.
  auto stoppable = [this](CalcEvent id) {
    return [this, id](void*, uint8_t p, bool& stop) {
      Variant a[2] = {Variant(p), Variant(stop)};
      RaiseEvent(DispId(id), a);
      try {
        stop = a[1].ToBool();
      } catch (...) {
      }
    };
  };
  // The four progress events can only report, while the CPP and TSP events can also stop the
  // engine.
  k.OnCalcProgress = progress(CalcEvent::OnCalcProgress);
  k.OnJoinProgress = progress(CalcEvent::OnJoinProgress);
  k.OnIsoChroneProgress = progress(CalcEvent::OnIsoChroneProgress);
  k.OnRouteProgress = progress(CalcEvent::OnRouteProgress);
  k.OnCPPprogress = stoppable(CalcEvent::OnCPPprogress);
  k.OnTSPprogress = stoppable(CalcEvent::OnTSPprogress);
}

void TKVcalcX::DefineMembers() {
  TKVcalc& k = *calc_;
  using C = CalcMember;
  // M registers a method with its argument count, and P registers a getter and setter. Both take
  // the name from MemberName, so a member's name and identifier come from the same list entry.
  auto M = [this](CalcMember id, size_t argc, Handler fn) { Method(DispId(id), MemberName(id), argc, std::move(fn)); };
  auto P = [this](CalcMember id, Handler get, Handler put) {
    Property(DispId(id), MemberName(id), std::move(get), std::move(put));
  };

  // k refers to *calc_, which exists before DefineMembers runs and is reset only in the
  // destructor.
  M(C::BestNode, 0, [&k](Call& c) { c.Return(k.BestNode()); });
  M(C::ExtraVarCreate, 0, [&k](Call& c) { c.Return(k.ExtraVarCreate()); });
  M(C::ExtraVarDrop, 0, [&k](Call&) { k.ExtraVarDrop(); });
  M(C::ExtraVarExist, 0, [&k](Call& c) { c.Return(k.ExtraVarExist()); });
  M(C::GetLinkCost, 1, [&k](Call& c) { c.Return(k.GetLinkCost(c.I4(0))); });
  M(C::GetLinkExtra, 1, [&k](Call& c) { c.Return(k.GetLinkExtra(c.I4(0))); });
  M(C::GetNodeCost, 1, [&k](Call& c) { c.Return(k.GetNodeCost(c.I4(0))); });
  M(C::GetNodeExtra, 1, [&k](Call& c) { c.Return(k.GetNodeExtra(c.I4(0))); });
  M(C::Route, 2, [&k](Call& c) { c.Return(k.Route(c.I4(0), c.I4(1))); });
  M(C::RouteFind, 1, [&k](Call& c) { c.Return(k.RouteFind(c.I4(0))); });
  M(C::RouteGetLink, 1, [&k](Call& c) { c.Return(k.RouteGetLink(c.I4(0))); });
  M(C::RouteGetNode, 1, [&k](Call& c) { c.Return(k.RouteGetNode(c.I4(0))); });
  M(C::RouteReady, 0, [&k](Call& c) { c.Return(k.RouteReady()); });
  M(C::RouteSave, 2, [&k](Call& c) { c.Return(k.RouteSave(c.Bool(0), c.Bool(1))); });
  M(C::StepsClear, 0, [&k](Call&) { k.StepsClear(); });
  M(C::OptimumAlpha, 0, [&k](Call& c) { c.Return(k.OptimumAlpha()); });
  M(C::ResultDrop, 0, [&k](Call&) { k.ResultDrop(); });
  M(C::ResultGetLink, 1, [&k](Call& c) { c.Return(k.ResultGetLink(c.I4(0))); });
  M(C::ResultGetNode, 1, [&k](Call& c) { c.Return(k.ResultGetNode(c.I4(0))); });
  M(C::ResultSaveLink, 0, [&k](Call& c) { c.Return(k.ResultSaveLink()); });
  M(C::ResultSaveNode, 0, [&k](Call& c) { c.Return(k.ResultSaveNode()); });
  // The second argument is read as a 2-byte integer, unlike the first.
  M(C::TSP, 2, [&k](Call& c) { c.Return(k.Tsp(c.I4(0), c.I2(1))); });
  P(C::Alpha, [&k](Call& c) { c.Return(k.Alpha()); }, [&k](Call& c) { k.SetAlpha(c.R4(0)); });
  P(C::CostDist, [&k](Call& c) { c.Return(k.CostDist()); }, [&k](Call& c) { k.SetCostDist(c.R4(0)); });
  P(C::CostTime, [&k](Call& c) { c.Return(k.CostTime()); }, [&k](Call& c) { k.SetCostTime(c.R4(0)); });
  P(C::ExtraDist, [&k](Call& c) { c.Return(k.ExtraDist()); }, [&k](Call& c) { k.SetExtraDist(c.R4(0)); });
  P(C::ExtraTime, [&k](Call& c) { c.Return(k.ExtraTime()); }, [&k](Call& c) { k.SetExtraTime(c.R4(0)); });
  // Text returned to the caller passes through EngineTextToBStr, so text still in Windows-1252
  // arrives as UTF-8. This setter stores its text without the 255 cut used for the file names.
  P(C::ResultField, [&k](Call& c) { c.Return(EngineTextToBStr(k.ResultField())); },
    [&k](Call& c) { k.SetResultField(c.BStr(0)); });
  // The stored file names keep at most 255 characters.
  auto cut255 = [](std::string s) {
    // For example, a 300-character name is stored as its first 255 characters.
    if (s.size() > 255) s.resize(255);
    return s;
  };
  P(C::ResultFileLink, [&k](Call& c) { c.Return(EngineTextToBStr(k.ResultFileLink())); },
    [&k, cut255](Call& c) { k.SetResultFileLink(cut255(c.BStr(0))); });
  P(C::ResultFileNode, [&k](Call& c) { c.Return(EngineTextToBStr(k.ResultFileNode())); },
    [&k, cut255](Call& c) { k.SetResultFileNode(cut255(c.BStr(0))); });
  P(C::UTurnAllowed, [&k](Call& c) { c.Return(k.UTurnAllowed()); },
    [&k](Call& c) { k.SetUTurnAllowed(c.Bool(0)); });
  M(C::StepsAdd, 1, [&k](Call& c) { k.StepsAdd(c.R8(0)); });
  // Arguments 0 to 3 are inputs and 4 to 7 are outputs. The outputs start from the caller's
  // values, or 0 where a value does not convert, and are written back only when RouteDyn changed
  // them.
  M(C::RouteDyn, 8, [&k](Call& c) {
    int32_t f10 = ArgI4OrZero(c, 4), f20 = ArgI4OrZero(c, 5), len0 = ArgI4OrZero(c, 6);
    float ex0 = ArgR4OrZero(c, 7);
    int32_t f1 = f10, f2 = f20, len = len0;
    float ex = ex0;
    // Arguments 2 and 3 are read as 4-byte floats and then widened, so they carry only float
    // precision into the engine.
    float r = k.RouteDyn(c.I4(0), c.I4(1), static_cast<double>(c.R4(2)), static_cast<double>(c.R4(3)), f1, f2, len,
                         ex);
    OutIfChanged(c, 4, f10, f1);
    OutIfChanged(c, 5, f20, f2);
    OutIfChanged(c, 6, len0, len);
    OutIfChanged(c, 7, ex0, ex);
    c.Return(r);
  });
  // This handler captures this rather than k, because SetNet belongs to the control and not to the
  // engine.
  M(C::SetNet, 1, [this](Call& c) { c.Return(SetNet(c.I4(0))); });
  P(C::AddNodes, [&k](Call& c) { c.Return(k.AddNodes()); }, [&k](Call& c) { k.SetAddNodes(c.R8(0)); });
  // Output 5 is a double for the caller but a float in the engine. ex starts as the caller's value
  // rounded to float.
  M(C::RouteFindDyn, 6, [&k](Call& c) {
    int32_t f10 = ArgI4OrZero(c, 2), f20 = ArgI4OrZero(c, 3), len0 = ArgI4OrZero(c, 4);
    double ex0 = ArgR8OrZero(c, 5);
    int32_t f1 = f10, f2 = f20, len = len0;
    float ex = static_cast<float>(ex0);
    float r = k.RouteFindDyn(c.I4(0), c.R8(1), f1, f2, len, ex);
    OutIfChanged(c, 2, f10, f1);
    OutIfChanged(c, 3, f20, f2);
    OutIfChanged(c, 4, len0, len);
    // Both sides are compared after rounding through float. A caller value of 0.1 that the engine
    // leaves alone is therefore not written back, although float(0.1) widened is not equal to 0.1.
    OutIfChanged(c, 5, static_cast<double>(static_cast<float>(ex0)), static_cast<double>(ex));
    c.Return(static_cast<double>(r));
  });
  // The engine's float result is widened to double for the caller, as in GetLinkExtraDyn below.
  M(C::GetLinkCostDyn, 2, [&k](Call& c) { c.Return(static_cast<double>(k.GetLinkCostDyn(c.I4(0), c.R8(1)))); });
  M(C::GetLinkExtraDyn, 2,
    [&k](Call& c) { c.Return(static_cast<double>(k.GetLinkExtraDyn(c.I4(0), c.R8(1)))); });
  // Argument 0 is the list index given in. Arguments 1 and 2 are outputs, each written back only
  // if changed.
  M(C::LocationListGet, 3, [&k](Call& c) {
    int32_t link0 = ArgI4OrZero(c, 1), link = link0;
    double pct0 = ArgR8OrZero(c, 2), pct = pct0;
    int32_t r = k.LocationListGet(c.I4(0), link, pct);
    OutIfChanged(c, 1, link0, link);
    OutIfChanged(c, 2, pct0, pct);
    c.Return(r);
  });
  M(C::LocationListSet, 3, [&k](Call& c) { c.Return(k.LocationListSet(c.I4(0), c.I4(1), c.R8(2))); });
  M(C::LocationListGetOldPos, 1, [&k](Call& c) { c.Return(k.LocationListGetOldPos(c.I4(0))); });
  M(C::LocationListGetNewPos, 1, [&k](Call& c) { c.Return(k.LocationListGetNewPos(c.I4(0))); });
  M(C::LocationListLimit, 0, [&k](Call& c) { c.Return(k.LocationListLimit()); });
  M(C::TSP2dyn, 3, [&k](Call& c) { c.Return(k.Tsp2Dyn(c.I4(0), c.I4(1), c.I4(2))); });
  M(C::TSP2, 3, [&k](Call& c) { c.Return(k.Tsp2(c.I4(0), c.I4(1), c.I4(2))); });
  M(C::TSPextra, 0, [&k](Call& c) { c.Return(static_cast<double>(k.TSPextra())); });
  M(C::TSP2extra, 0, [&k](Call& c) { c.Return(static_cast<double>(k.TSP2extra())); });
  P(C::ATSP, [&k](Call& c) { c.Return(k.ATSP()); }, [&k](Call& c) { k.SetATSP(c.Bool(0)); });
  // Any value is stored, also 5 (the in-memory array) and values outside the enumeration.
  P(C::GISformat, [&k](Call& c) { c.Return(static_cast<int32_t>(k.GISFormat())); },
    [&k](Call& c) { k.SetGISFormat(static_cast<uint8_t>(c.I4(0))); });
  M(C::SetShortest, 0, [&k](Call&) { k.SetShortest(); });
  M(C::SetFastest, 0, [&k](Call&) { k.SetFastest(); });
  M(C::ViaListSet, 3, [&k](Call& c) { c.Return(k.ViaListSet(c.I4(0), c.BStr(1), c.R8(2))); });
  // Arguments 0 to 9 are inputs, with argument 6 read as a date. Only the two doubles in arguments
  // 10 and 11 are outputs.
  M(C::RouteList, 12, [&k](Call& c) {
    double d0 = ArgR8OrZero(c, 10), t0 = ArgR8OrZero(c, 11), d = d0, t = t0;
    int32_t r = k.RouteList(c.BStr(0), c.I4(1), c.I4(2), c.I4(3), c.I4(4), c.R8(5), c.Date(6), c.I4(7), c.Bool(8),
                            c.I4(9), d, t);
    OutIfChanged(c, 10, d0, d);
    OutIfChanged(c, 11, t0, t);
    c.Return(r);
  });
  P(C::SharpTurnDrivingDirections, [&k](Call& c) { c.Return(k.SharpTurnDrivingDirections()); },
    [&k](Call& c) { k.SetSharpTurnDrivingDirections(c.I4(0)); });
  P(C::Hierarchy, [&k](Call& c) { c.Return(k.Hierarchy()); }, [&k](Call& c) { k.SetHierarchy(c.Bool(0)); });
  // This works like RouteDyn, but arguments 2 and 3 are read as doubles, and two more integer
  // inputs, 4 and 5, come before the outputs, which shift to 6 to 9. The float result is returned
  // widened to double.
  M(C::RouteDyn_Approach, 10, [&k](Call& c) {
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
  P(C::IsoCostOffSet, [&k](Call& c) { c.Return(k.IsoCostOffset()); },
    [&k](Call& c) { k.SetIsoCostOffset(c.Bool(0)); });
  P(C::SearchDist, [&k](Call& c) { c.Return(k.SearchDist()); }, [&k](Call& c) { k.SetSearchDist(c.R8(0)); });
  M(C::ViaListClear, 0, [&k](Call&) { k.ViaListClear(); });
  // The argument is passed to the engine, but nothing is returned to the caller.
  M(C::RouteListExitMode, 1, [&k](Call& c) { k.RouteListExitMode(c.I4(0)); });
}

}  // namespace kvnet
