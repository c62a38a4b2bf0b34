/*
 * Implements the recording fake. Invoke appends every call to calls_ before it looks up a
 * responder, so calls that fail are recorded too. Return and Fail are shorthands that install
 * responders. Advise keeps the sink that RaiseEvent calls, and SingletonFactory hands out one
 * shared object.
 */
#include "platform/automation/RecordingDispatch.h"

#include <stdexcept>

#include "platform/automation/AutomationError.h"

namespace platform::automation {

uint32_t RecordingDispatch::Release() {
  uint32_t n = --refs_;
  if (n == 0) delete this;
  return n;
}

HRESULT RecordingDispatch::GetIDOfName(std::string_view name, DISPID* id) {
  if (!id) return E_POINTER;
  // The name match is exact and case-sensitive. If a name repeats, the lowest id wins because the
  // map iterates in ascending order.
  for (const auto& [k, n] : names_)
    if (n == name) {
      *id = k;
      return S_OK;
    }
  *id = DISPID_UNKNOWN;
  return DISP_E_UNKNOWNNAME;
}

HRESULT RecordingDispatch::Invoke(DISPID id, uint16_t kind, std::span<Variant> args, Variant* result, ExcepInfo* excep) {
  RecordedCall call{id, kind, {}};
  // Copying each argument through Target() keeps the recorded inputs as they arrived, even if a
  // responder later overwrites the caller's variant.
  for (Variant& a : args) call.Args.push_back(a.Target());
  calls_.push_back(std::move(call));
  auto it = responders_.find(id);
  // A call with no responder succeeds and leaves result untouched.
  if (it == responders_.end()) return S_OK;
  Variant r;
  try {
    it->second(args, r);
  } catch (const AutomationError& e) {
    if (excep) *excep = ExcepInfo{"fake", e.Description()};
    return e.Code();
  } catch (const std::exception& e) {
    if (excep) *excep = ExcepInfo{"fake", e.what()};
    return DISP_E_EXCEPTION;
  }
  // result is written only on success, so a failing responder leaves the caller's value as it was.
  if (result) *result = std::move(r);
  return S_OK;
}

HRESULT RecordingDispatch::Advise(IDispatch* sink) {
  sink_ = Ref<IDispatch>::Share(sink);
  return S_OK;
}

void RecordingDispatch::Return(DISPID id, Variant v) {
  // The lambda captures a copy of v, so later changes to the caller's variant do not change the
  // answer.
  Respond(id, [v](std::span<Variant>, Variant& r) { r = v; });
}

void RecordingDispatch::Fail(DISPID id, std::string message) {
  Respond(id, [message](std::span<Variant>, Variant&) { throw std::runtime_error(message); });
}

std::vector<DISPID> RecordingDispatch::CallIds() const {
  std::vector<DISPID> ids;
  for (const RecordedCall& c : calls_) ids.push_back(c.Id);
  return ids;
}

HRESULT RecordingDispatch::RaiseEvent(DISPID id, std::span<Variant> args) {
  Ref<IDispatch> sink = sink_;
  if (!sink) return S_FALSE;
  return sink->Invoke(id, DISPATCH_METHOD, args, nullptr, nullptr);
}

namespace {
class Singleton : public IClassFactory {
 public:
  explicit Singleton(Ref<IDispatch> obj) : obj_(std::move(obj)) {}
  uint32_t AddRef() override { return ++refs_; }
  uint32_t Release() override {
    uint32_t n = --refs_;
    if (n == 0) delete this;
    return n;
  }
  HRESULT CreateInstance(IDispatch** object) override {
    if (!object) return E_POINTER;
    *object = Ref<IDispatch>(obj_).detach();
    return *object ? S_OK : E_FAIL;
  }

 private:
  uint32_t refs_ = 1;
  Ref<IDispatch> obj_;
};
}  // namespace

Ref<IClassFactory> SingletonFactory(Ref<IDispatch> object) {
  return Ref<IClassFactory>::Adopt(new Singleton(std::move(object)));
}

}  // namespace platform::automation
