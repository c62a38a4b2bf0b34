/*
 * Turns each engine member the program uses into one call or one property put through the base
 * class's Call and Put, reading integer results with ToI4. The load-progress handler is wrapped in
 * a dispatch object and connected to the control. sink_ keeps that object alive while it is
 * connected. Disconnect detaches it, and it runs on move-assignment, on destruction and when an
 * empty handler is passed. The two location lookups pass their outputs as by-reference variants
 * and copy them back into the caller's variables once the call returns.
 */
#include "app/route/NetControl.h"

#include "engine/control/KvnetClasses.h"
#include "platform/automation/DispatchObject.h"

using kvnet::NetMember;
using platform::automation::AutomationObject;
using platform::automation::IDispatch;
using platform::automation::Ref;
using platform::automation::Variant;

namespace {

// Receives the control's events and hands the load progress to the program's handler; the
// other events find no member here and are dropped by the control.
class LoadProgressSink : public platform::automation::DispatchObject {
 public:
  explicit LoadProgressSink(std::function<void(uint8_t)> handler) {
    // The one argument is read as an unsigned byte and passed on unchanged.
    Method(kvnet::DispId(kvnet::NetEvent::OnNWLoadProgress), "OnNWLoadProgress", 1,
           [h = std::move(handler)](platform::automation::Call& c) { h(c.UI1(0)); });
  }
};

}  // namespace

NetControl::NetControl(AutomationObject control) : EngineControl(std::move(control)) {}

NetControl& NetControl::operator=(NetControl&& o) noexcept {
  // Without the self-check, a self-move would first detach this object's own sink and then move
  // the control onto itself.
  if (this != &o) {
    // This object's current sink is detached from its current control before that control is
    // replaced.
    Disconnect();
    control_ = std::move(o.control_);
    sink_ = std::move(o.sink_);
  }
  return *this;
}

NetControl::~NetControl() { Disconnect(); }

// The handler may refer to objects that die with this view, so the control must not keep it.
void NetControl::Disconnect() noexcept {
  // With no sink there is nothing to detach, so no call reaches the control.
  if (!sink_) return;
  // The sink is cleared before Connect, so a Connect that throws still leaves this object marked
  // as detached. Because the method is noexcept, the error must be swallowed here; letting it
  // escape would terminate the program.
  sink_ = nullptr;
  try {
    control_.Connect(nullptr);
  } catch (...) {
  }
}

NetControl NetControl::Create() { return NetControl(AutomationObject::Create(kvnet::kProgIdKVnetBaseX)); }

void NetControl::NWUnLoad() { Call(NetMember::NWUnLoad); }

void NetControl::SetEncryptionKey(int32_t key) { Put(NetMember::EncryptionKey, Variant(key)); }

int32_t NetControl::Identifier() { return Call(NetMember::Identifier).ToI4(); }

void NetControl::SetCoord(int32_t coord) { Put(NetMember::Coord, Variant(coord)); }

void NetControl::SetGISformat(int32_t format) { Put(NetMember::GISformat, Variant(format)); }

void NetControl::SetUnits(int32_t units) { Put(NetMember::Units, Variant(units)); }

void NetControl::SetDirectory(const QString& folder) {
  // The variant holding the text lives until Put returns, so the reference it sends stays valid
  // for the whole call.
  Variant text(folder.toStdString());
  Put(NetMember::Directory, Variant::Ref(text));
}

int32_t NetControl::NWLoad() { return Call(NetMember::NWLoad).ToI4(); }

void NetControl::SetSpeed(int16_t roadClass, float speed) {
  Call(NetMember::SetSpeed, {Variant(roadClass), Variant(speed)});
}

int32_t NetControl::AttributeLoad(bool oneway) { return Call(NetMember::AttributeLoad, {Variant(oneway)}).ToI4(); }

int32_t NetControl::RoadNameLoad(int32_t id, bool cache) {
  return Call(NetMember::RoadNameLoad, {Variant(id), Variant(cache)}).ToI4();
}

void NetControl::SetMode(int16_t mode) { Put(NetMember::Mode, Variant(mode)); }

int32_t NetControl::Coordinate2Location(double lon, double lat, int32_t& link, double& percent, int32_t& side,
                                        double& dist, double& lonNew, double& latNew) {
  Variant out[6] = {Variant(link), Variant(percent), Variant(side), Variant(dist), Variant(lonNew), Variant(latNew)};
  // The control takes its arguments in this order: longitude and latitude by value, then the six
  // outputs by reference.
  Variant args[8] = {Variant(lon),         Variant(lat),         Variant::Ref(out[0]), Variant::Ref(out[1]),
                     Variant::Ref(out[2]), Variant::Ref(out[3]), Variant::Ref(out[4]), Variant::Ref(out[5])};
  int32_t r = Call(NetMember::Coordinate2Location, args).ToI4();
  // Converted before any is stored, so an output of the wrong type leaves all of them.
  const int32_t l = out[0].ToI4(), s = out[2].ToI4();
  const double p = out[1].ToR8(), d = out[3].ToR8(), x = out[4].ToR8(), y = out[5].ToR8();
  link = l;
  percent = p;
  side = s;
  dist = d;
  lonNew = x;
  latNew = y;
  return r;
}

int32_t NetControl::Coordinate2LocationSimple(double lon, double lat, int32_t& link, double& percent) {
  Variant out[2] = {Variant(link), Variant(percent)};
  Variant args[4] = {Variant(lon), Variant(lat), Variant::Ref(out[0]), Variant::Ref(out[1])};
  // The same by-reference scheme as Coordinate2Location, with two outputs.
  int32_t r = Call(NetMember::Coordinate2LocationSimple, args).ToI4();
  const int32_t l = out[0].ToI4();
  const double p = out[1].ToR8();
  link = l;
  percent = p;
  return r;
}

int32_t NetControl::CloseLink(int32_t link, int16_t code) {
  return Call(NetMember::CloseLink, {Variant(link), Variant(code)}).ToI4();
}

void NetControl::OnNWLoadProgress(std::function<void(uint8_t)> handler) {
  if (!handler) {
    Disconnect();
    return;
  }
  // The new sink is stored only after Connect returns, so a Connect that throws leaves sink_ as it
  // was.
  Ref<IDispatch> sink = Ref<IDispatch>::Adopt(new LoadProgressSink(std::move(handler)));
  control_.Connect(sink.get());
  sink_ = std::move(sink);
}
