#pragma once
// A dispatch object that records every call made to it and answers as told. It stands in
// for a control in the program's tests (register it under the control's ProgID with
// RegisterClassObject) and serves as an event sink that records the events it receives.
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/automation/Dispatch.h"

namespace platform::automation {

struct RecordedCall {
  DISPID Id = 0;
  uint16_t Kind = 0;
  std::vector<Variant> Args;  // the values as they arrived (by-reference ones read through)
};

class RecordingDispatch : public IDispatch {
 public:
  // May write [out] arguments and the result; an exception fails the call with its message.
  using Responder = std::function<void(std::span<Variant> args, Variant& result)>;

  static Ref<RecordingDispatch> Make() { return Ref<RecordingDispatch>::Adopt(new RecordingDispatch); }

  uint32_t AddRef() override { return ++refs_; }
  uint32_t Release() override;
  HRESULT GetIDOfName(std::string_view name, DISPID* id) override;
  HRESULT Invoke(DISPID id, uint16_t kind, std::span<Variant> args, Variant* result, ExcepInfo* excep) override;
  HRESULT Advise(IDispatch* sink) override;

  void SetName(DISPID id, std::string name) { names_[id] = std::move(name); }
  void Respond(DISPID id, Responder r) { responders_[id] = std::move(r); }
  void Return(DISPID id, Variant v);
  void Fail(DISPID id, std::string message);

  const std::vector<RecordedCall>& Calls() const { return calls_; }
  std::vector<DISPID> CallIds() const;
  void ClearCalls() { calls_.clear(); }

  IDispatch* Sink() const { return sink_.get(); }
  // Raises an event on the connected sink, synchronously; S_FALSE when none is connected.
  HRESULT RaiseEvent(DISPID id, std::span<Variant> args);

 private:
  RecordingDispatch() = default;
  ~RecordingDispatch() override = default;
  uint32_t refs_ = 1;
  std::map<DISPID, std::string> names_;
  std::map<DISPID, Responder> responders_;
  std::vector<RecordedCall> calls_;
  Ref<IDispatch> sink_;
};

// A factory handing out one given object (each creation adds a reference to it).
Ref<IClassFactory> SingletonFactory(Ref<IDispatch> object);

}  // namespace platform::automation
