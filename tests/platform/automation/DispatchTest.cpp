/*
 * Drives a DispatchObject through the AutomationObject client: calls by DISPID and by name,
 * property get and put, out and in/out arguments through Variant::Ref, error codes for bad calls,
 * and events that a connected sink receives before the call returns. The last test registers a
 * scripted RecordingDispatch under a ProgID, so that AutomationObject::Create resolves to it, and
 * then checks the ids and arguments it recorded.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "platform/automation/Client.h"
#include "platform/automation/DispatchObject.h"
#include "platform/automation/RecordingDispatch.h"

namespace platform::automation {
namespace {

// A control in miniature: members of every argument kind and a progress event.
class Sample : public DispatchObject {
 public:
  static constexpr DISPID kAdd = 1, kSnap = 2, kScale = 3, kName = 4, kFail = 5, kLoad = 6;
  // Only the sink looks up event ids, so kOnProgress can share the value 4 with kName without
  // clashing.
  static constexpr DISPID kOnProgress = 4, kOnStop = 201;

  Sample() {
    // Add declares two arguments and reads both as I4, so an I4 2 and an I2 3 give 5.
    Method(kAdd, "Add", 2, [](Call& c) { c.Return(c.I4(0) + c.I4(1)); });
    // Snap(x R8, y R8, link I4 out, dist R8 out) -> I4: writes its outputs only on success.
    Method(kSnap, "Snap", 4, [](Call& c) {
      // A negative x returns -30 before any Out call, so the caller's link and dist keep their old
      // values.
      if (c.R8(0) < 0) {
        c.Return(int32_t(-30));
        return;
      }
      c.Out(2, int32_t(42));
      c.Out(3, 0.25);
      c.Return(int32_t(0));
    });
    // Scale(factor R4, value R8 in/out)
    Method(kScale, "Scale", 2, [](Call& c) { c.Out(1, c.R8(1) * c.R4(0)); });
    // Name is a property: the getter returns name_ and the setter stores argument 0 as text.
    Property(
        kName, "Name", [this](Call& c) { c.Return(name_); }, [this](Call& c) { name_ = c.BStr(0); });
    // The exception's message becomes the description of a DISP_E_EXCEPTION error on the caller's
    // side.
    Method(kFail, "Fail", 0, [](Call&) { throw std::runtime_error("Network file not found"); });
    // Load() raises progress 0..100 and a stoppable event, then returns whether it was stopped.
    Method(kLoad, "Load", 0, [this](Call& c) {
      for (uint8_t p : {uint8_t(0), uint8_t(50), uint8_t(100)}) {
        Variant a[1] = {Variant(p)};
        RaiseEvent(kOnProgress, a);
      }
      // Load reads stop[1] back after RaiseEvent returns, so a sink that writes true there turns
      // the result into -50.
      Variant stop[2] = {Variant(uint8_t(7)), Variant(false)};
      RaiseEvent(kOnStop, stop);
      c.Return(stop[1].ToBool() ? int32_t(-50) : int32_t(0));
    });
  }

 private:
  std::string name_;
};

AutomationObject MakeSample() { return AutomationObject(Ref<IDispatch>::Adopt(new Sample)); }

TEST(Dispatch, MethodsAndPropertiesByIdentifierAndName) {
  AutomationObject o = MakeSample();
  EXPECT_EQ(o.Call(Sample::kAdd, {Variant(int32_t(2)), Variant(int16_t(3))}).ToI4(), 5);
  EXPECT_EQ(o.IdOfName("Add"), Sample::kAdd);
  // Lookup by name ignores case, so "name" finds Name.
  EXPECT_EQ(o.IdOfName("name"), Sample::kName);
  o.Put(Sample::kName, Variant("Querétaro"));
  Variant v = o.Get(Sample::kName);
  EXPECT_EQ(v.Type(), VarType::BStr);
  EXPECT_EQ(v.ToBStr(), "Querétaro");
}

TEST(Dispatch, OutAndInOutArgumentsByReference) {
  AutomationObject o = MakeSample();
  Variant link(int32_t(-1)), dist(9.0);
  EXPECT_EQ(o.Call(Sample::kSnap, {Variant(1.0), Variant(2.0), Variant::Ref(link), Variant::Ref(dist)}).ToI4(), 0);
  EXPECT_EQ(link.ToI4(), 42);
  EXPECT_DOUBLE_EQ(dist.ToR8(), 0.25);
  // A failing member leaves the caller's variables untouched.
  link = Variant(int32_t(-1));
  EXPECT_EQ(o.Call(Sample::kSnap, {Variant(-1.0), Variant(2.0), Variant::Ref(link), Variant::Ref(dist)}).ToI4(), -30);
  EXPECT_EQ(link.ToI4(), -1);
  // [in, out] written in place in an argument array.
  std::vector<Variant> args{Variant(2.0f), Variant(1.5)};
  o.Call(Sample::kScale, args);
  EXPECT_DOUBLE_EQ(args[1].ToR8(), 3.0);
}

TEST(Dispatch, ErrorsCarryTheMembersMessage) {
  AutomationObject o = MakeSample();
  try {
    o.Call(Sample::kFail);
    FAIL() << "no error";
  } catch (const AutomationError& e) {
    EXPECT_EQ(e.Code(), DISP_E_EXCEPTION);
    EXPECT_EQ(e.Description(), "Network file not found");
    EXPECT_STREQ(e.what(), "Network file not found");
  }
  struct Case {
    DISPID id;
    std::vector<Variant> args;
    HRESULT code;
  } cases[] = {
      {99, {}, DISP_E_MEMBERNOTFOUND},
      {Sample::kAdd, {Variant(int32_t(1))}, DISP_E_BADPARAMCOUNT},
      {Sample::kAdd, {Variant("x"), Variant(int32_t(1))}, DISP_E_TYPEMISMATCH},
  };
  for (Case& c : cases) {
    try {
      o.Call(c.id, c.args);
      ADD_FAILURE() << "no error for " << c.id;
    } catch (const AutomationError& e) {
      EXPECT_EQ(e.Code(), c.code) << c.id;
    }
  }
  EXPECT_THROW(o.IdOfName("Nope"), AutomationError);
}

TEST(Dispatch, EventsReachTheSinkBeforeTheMemberReturns) {
  AutomationObject o = MakeSample();
  // Without a sink events are dropped and the member behaves the same.
  EXPECT_EQ(o.Call(Sample::kLoad).ToI4(), 0);

  Ref<RecordingDispatch> sink = RecordingDispatch::Make();
  std::vector<int> seen;
  sink->Respond(Sample::kOnProgress, [&](std::span<Variant> a, Variant&) { seen.push_back(a[0].ToUI1()); });
  o.Connect(sink.get());
  EXPECT_EQ(o.Call(Sample::kLoad).ToI4(), 0);
  EXPECT_EQ(seen, (std::vector<int>{0, 50, 100}));  // all arrived before Call returned
  // Three progress events and one stop event were recorded, in the order they were raised.
  ASSERT_EQ(sink->Calls().size(), 4u);
  EXPECT_EQ(sink->Calls()[0].Args[0].Type(), VarType::UI1);

  // A sink that sets the by-reference StopProcess flag stops the member.
  sink->Respond(Sample::kOnStop, [](std::span<Variant> a, Variant&) { a[1].Target() = Variant(true); });
  EXPECT_EQ(o.Call(Sample::kLoad).ToI4(), -50);

  // After disconnecting and clearing, the sink records nothing, and Load returns 0 because no one
  // sets the stop flag.
  o.Connect(nullptr);
  sink->ClearCalls();
  EXPECT_EQ(o.Call(Sample::kLoad).ToI4(), 0);
  EXPECT_TRUE(sink->Calls().empty());
}

TEST(RecordingDispatch, StandsInForAControlCreatedByProgId) {
  Ref<RecordingDispatch> fake = RecordingDispatch::Make();
  // Scripted replies: id 22 returns 0, id 30 fails with "closed", and id 92 writes 17 through its
  // third argument and returns 0.
  fake->Return(22, Variant(int32_t(0)));
  fake->Fail(30, "closed");
  fake->Respond(92, [](std::span<Variant> a, Variant& r) {
    a[2].Target() = Variant(int32_t(17));
    r = Variant(int32_t(0));
  });
  RegisterClassObject("kvnet.KVnetBaseX", SingletonFactory(fake));
  // The ProgID is registered in lower case and found under a different case.
  AutomationObject net = AutomationObject::Create("KVNET.KVnetBaseX");
  EXPECT_EQ(net.Call(22).ToI4(), 0);
  Variant link;
  net.Call(92, {Variant(-99.1), Variant(19.4), Variant::Ref(link)});
  EXPECT_EQ(link.ToI4(), 17);
  try {
    net.Call(30, {Variant(int32_t(5)), Variant(int16_t(1))});
    FAIL();
  } catch (const AutomationError& e) {
    EXPECT_EQ(e.Description(), "closed");
  }
  // Every call is recorded in order, including the one that failed.
  EXPECT_EQ(fake->CallIds(), (std::vector<DISPID>{22, 92, 30}));
  EXPECT_EQ(fake->Calls()[1].Args[0].ToR8(), -99.1);
  // Revoking the registration keeps it from reaching later tests in the same process.
  RevokeClassObject("kvnet.KVnetBaseX");
}

}  // namespace
}  // namespace platform::automation
