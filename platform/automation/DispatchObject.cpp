/*
 * Implements the server side of late binding. Method and Property fill a member table keyed by
 * DISPID, GetIDOfName searches that table by name, and Invoke picks the handler that fits the call
 * kind, checks the argument count and runs the handler. Any exception the handler throws becomes
 * an HRESULT plus ExcepInfo. Advise keeps one counted reference to the sink, which RaiseEvent
 * calls synchronously. FunctionClassFactory wraps a maker function and turns its failures into
 * HRESULTs.
 */
#include "platform/automation/DispatchObject.h"

#include <new>

#include "platform/automation/AutomationError.h"

namespace platform::automation {

uint32_t DispatchObject::AddRef() { return ++refs_; }

uint32_t DispatchObject::Release() {
  uint32_t n = --refs_;
  // n is read before the delete, so the returned count is still valid after the object is gone.
  if (n == 0) delete this;
  return n;
}

static bool SameNameNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    // The folding is ASCII only: adding 32 maps 'A'..'Z' to 'a'..'z', and every other byte, UTF-8
    // bytes included, must match exactly.
    if (x >= 'A' && x <= 'Z') x = static_cast<char>(x + 32);
    if (y >= 'A' && y <= 'Z') y = static_cast<char>(y + 32);
    if (x != y) return false;
  }
  return true;
}

HRESULT DispatchObject::GetIDOfName(std::string_view name, DISPID* id) {
  if (!id) return E_POINTER;
  // An exact match wins over one that differs only in case.
  for (const auto& [k, m] : members_)
    if (m.name == name) {
      *id = k;
      return S_OK;
    }
  for (const auto& [k, m] : members_)
    if (SameNameNoCase(m.name, name)) {
      *id = k;
      return S_OK;
    }
  *id = DISPID_UNKNOWN;
  return DISP_E_UNKNOWNNAME;
}

void DispatchObject::Method(DISPID id, std::string name, size_t argc, Handler fn) {
  // operator[] creates the entry when it is new. Method and Property called with the same id share
  // one Member, so the name passed by the later call wins.
  Member& m = members_[id];
  m.name = std::move(name);
  m.argc = argc;
  m.method = std::move(fn);
}

void DispatchObject::Property(DISPID id, std::string name, Handler get, Handler put) {
  Member& m = members_[id];
  m.name = std::move(name);
  m.get = std::move(get);
  m.put = std::move(put);
}

HRESULT DispatchObject::Invoke(DISPID id, uint16_t kind, std::span<Variant> args, Variant* result, ExcepInfo* excep) {
  auto it = members_.find(id);
  if (it == members_.end()) return DISP_E_MEMBERNOTFOUND;
  const Member& m = it->second;
  const Handler* fn = nullptr;
  size_t argc = 0;
  // The order of the fallbacks decides ties. A call flagged both METHOD and PROPERTYGET, on a
  // member that has both a method and a getter, runs the method. A Get on a member registered only
  // by Method falls through to the fifth branch and uses that method's argc.
  if ((kind & DISPATCH_METHOD) && m.method) {
    fn = &m.method;
    argc = m.argc;
  } else if ((kind & DISPATCH_PROPERTYGET) && m.get) {
    fn = &m.get;
  } else if ((kind & DISPATCH_PROPERTYPUT) && m.put) {
    fn = &m.put;
    // A put always takes exactly one argument, the new value.
    argc = 1;
  } else if ((kind & DISPATCH_METHOD) && m.get) {
    fn = &m.get;  // a property read with method syntax
  } else if ((kind & DISPATCH_PROPERTYGET) && m.method) {
    fn = &m.method;  // a method without arguments read like a property
    argc = m.argc;
  } else {
    return DISP_E_MEMBERNOTFOUND;
  }
  // A getter expects no arguments, so a Get that passes one argument returns DISP_E_BADPARAMCOUNT
  // before any handler runs.
  if (args.size() != argc) return DISP_E_BADPARAMCOUNT;
  // Keep the object alive while a member or one of its events runs.
  Ref<IDispatch> self = Ref<IDispatch>::Share(this);
  Call call(args, result);
  try {
    (*fn)(call);
    return S_OK;
  } catch (const AutomationError& e) {
    // An AutomationError keeps its own HRESULT, and excep is filled only when the caller passed
    // one.
    if (excep) *excep = ExcepInfo{source_, e.Description()};
    return e.Code();
  } catch (const std::bad_alloc&) {
    if (excep) *excep = ExcepInfo{source_, "Out of memory"};
    return E_OUTOFMEMORY;
  } catch (const std::exception& e) {
    if (excep) *excep = ExcepInfo{source_, e.what()};
    return DISP_E_EXCEPTION;
  } catch (...) {
    if (excep) *excep = ExcepInfo{source_, "Unknown exception"};
    return DISP_E_EXCEPTION;
  }
}

HRESULT DispatchObject::Advise(IDispatch* sink) {
  // Share adds a reference to the new sink, and the assignment releases the old sink.
  sink_ = Ref<IDispatch>::Share(sink);
  SinkChanged(sink);
  return S_OK;
}

void DispatchObject::RaiseEvent(DISPID id, std::span<Variant> args) {
  Ref<IDispatch> sink = sink_;  // the sink may disconnect itself while handling
  if (!sink) return;
  // The result, the error info and the returned HRESULT are all discarded.
  sink->Invoke(id, DISPATCH_METHOD, args, nullptr, nullptr);
}

HRESULT FunctionClassFactory::CreateInstance(IDispatch** object) {
  if (!object) return E_POINTER;
  *object = nullptr;
  try {
    *object = make_();
  } catch (const std::bad_alloc&) {
    return E_OUTOFMEMORY;
  } catch (...) {
    return E_FAIL;
  }
  // A maker that returns null without throwing counts as E_FAIL.
  return *object ? S_OK : E_FAIL;
}

}  // namespace platform::automation
