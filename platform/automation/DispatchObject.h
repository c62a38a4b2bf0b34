#pragma once
// Server side of late binding: an object answers its members from a table keyed by
// dispatch identifier, turns an escaping exception into a failed call carrying the
// exception's message, and raises its events synchronously on the connected sink.
#include <atomic>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/automation/Dispatch.h"

namespace platform::automation {

// The arguments and result of one call, as a member handler sees them.
class Call {
 public:
  Call(std::span<Variant> args, Variant* result) : args_(args), result_(result) {}
  size_t Count() const { return args_.size(); }
  // The argument itself (the caller's variant for a by-reference argument).
  Variant& Arg(size_t i) { return args_[i].Target(); }
  int16_t I2(size_t i) { return Arg(i).ToI2(); }
  int32_t I4(size_t i) { return Arg(i).ToI4(); }
  float R4(size_t i) { return Arg(i).ToR4(); }
  double R8(size_t i) { return Arg(i).ToR8(); }
  bool Bool(size_t i) { return Arg(i).ToBool(); }
  uint8_t UI1(size_t i) { return Arg(i).ToUI1(); }
  double Date(size_t i) { return Arg(i).ToDate(); }
  std::string BStr(size_t i) { return Arg(i).ToBStr(); }
  // Writes an [out] or [in, out] argument.
  void Out(size_t i, Variant v) { Arg(i) = std::move(v); }
  void Return(Variant v) {
    if (result_) *result_ = std::move(v);
  }

 private:
  std::span<Variant> args_;
  Variant* result_;
};

class DispatchObject : public IDispatch {
 public:
  using Handler = std::function<void(Call&)>;

  uint32_t AddRef() override;
  uint32_t Release() override;
  HRESULT GetIDOfName(std::string_view name, DISPID* id) override;
  HRESULT Invoke(DISPID id, uint16_t kind, std::span<Variant> args, Variant* result, ExcepInfo* excep) override;
  HRESULT Advise(IDispatch* sink) override;

  IDispatch* Sink() const { return sink_.get(); }

 protected:
  DispatchObject() = default;
  ~DispatchObject() override = default;

  // A method taking `argc` arguments.
  void Method(DISPID id, std::string name, size_t argc, Handler fn);
  // A property; either accessor may be empty.
  void Property(DISPID id, std::string name, Handler get, Handler put);
  // Called when the sink changes (null when disconnected).
  virtual void SinkChanged(IDispatch* /*sink*/) {}
  // Calls the sink's member `id` with `args` and waits for it; dropped when no sink is
  // connected. The sink may write by-reference arguments. Failures of the sink are ignored.
  void RaiseEvent(DISPID id, std::span<Variant> args);

  // Source name given in error information.
  std::string source_ = "kvnet";

 private:
  struct Member {
    std::string name;
    size_t argc = 0;
    Handler method, get, put;
  };
  std::atomic<uint32_t> refs_{1};
  std::map<DISPID, Member> members_;
  Ref<IDispatch> sink_;
};

// Makes objects of one class; the new object comes with one reference for the caller.
class FunctionClassFactory : public IClassFactory {
 public:
  using Maker = std::function<IDispatch*()>;
  explicit FunctionClassFactory(Maker make) : make_(std::move(make)) {}
  uint32_t AddRef() override { return ++refs_; }
  uint32_t Release() override {
    uint32_t n = --refs_;
    if (n == 0) delete this;
    return n;
  }
  HRESULT CreateInstance(IDispatch** object) override;

 private:
  std::atomic<uint32_t> refs_{1};
  Maker make_;
};

}  // namespace platform::automation
