/*
 * Wraps the routing engine's calculation control: each method sends one member through
 * EngineControl's Call or Put, its arguments packed as Variants, and converts the returned Variant
 * to the member's result type (ToI4, ToR4 or ToR8). Most members take their arguments by value;
 * RouteList sends three by reference and copies two of them back to the caller.
 */
#include "app/route/CalcControl.h"

#include "engine/control/KvnetClasses.h"

using kvnet::CalcMember;
using platform::automation::AutomationObject;
using platform::automation::Variant;

CalcControl::CalcControl(AutomationObject control) : EngineControl(std::move(control)) {}

// Raises when the ProgID can't be created, as the header states.
CalcControl CalcControl::Create() { return CalcControl(AutomationObject::Create(kvnet::kProgIdKVcalcX)); }

int32_t CalcControl::SetNet(int32_t netIdentifier) { return Call(CalcMember::SetNet, {Variant(netIdentifier)}).ToI4(); }

void CalcControl::SetFastest() { Call(CalcMember::SetFastest); }

float CalcControl::OptimumAlpha() { return Call(CalcMember::OptimumAlpha).ToR4(); }

void CalcControl::SetAlpha(float alpha) { Put(CalcMember::Alpha, Variant(alpha)); }

int32_t CalcControl::ExtraVarCreate() { return Call(CalcMember::ExtraVarCreate).ToI4(); }

int32_t CalcControl::LocationListSet(int32_t index, int32_t link, double percent) {
  return Call(CalcMember::LocationListSet, {Variant(index), Variant(link), Variant(percent)}).ToI4();
}

int32_t CalcControl::ViaListSet(int32_t index, const QString& name, double stayMinutes) {
  // The name is passed as a std::string built from the QString.
  return Call(CalcMember::ViaListSet, {Variant(index), Variant(name.toStdString()), Variant(stayMinutes)}).ToI4();
}

int32_t CalcControl::LocationListGetNewPos(int32_t index) {
  return Call(CalcMember::LocationListGetNewPos, {Variant(index)}).ToI4();
}

int32_t CalcControl::RouteList(const QString& filename, int32_t tspmode, int32_t listmode, int32_t listnum,
                               int32_t concatmode, double offroadspeed, double startTime, int32_t timeformat,
                               bool vialist, int32_t roadNameId, double& distance, double& time) {
  // A named array rather than a braced list selects the span overload, so the values the control
  // writes through the three Ref variants can be read after the call. The twelve entries follow
  // the member's parameter order.
  Variant count(listnum), out[2] = {Variant(distance), Variant(time)};
  Variant args[12] = {Variant(filename.toStdString()), Variant(tspmode),         Variant(listmode),
                      Variant::Ref(count),             Variant(concatmode),      Variant(offroadspeed),
                      Variant::Date(startTime),        Variant(timeformat),      Variant(vialist),
                      Variant(roadNameId),             Variant::Ref(out[0]),     Variant::Ref(out[1])};
  int32_t r = Call(CalcMember::RouteList, args).ToI4();
  // The return code is passed through unchecked: distance and time are updated from the outputs
  // whatever code comes back.
  const double d = out[0].ToR8(), t = out[1].ToR8();
  distance = d;
  time = t;
  return r;
}
