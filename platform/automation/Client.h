#pragma once
// Client side of late binding: creating a control by ProgID and calling its members by
// dispatch identifier. A failed call raises AutomationError carrying the member's message.
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "platform/automation/AutomationError.h"
#include "platform/automation/Dispatch.h"

namespace platform::automation {

// Creates an object of the class registered under `progId`: first among the classes this
// process registered itself (RegisterClassObject), then in the registration record, whose
// library is loaded with dlopen and asked through its DllGetClassObject.
// Raises AutomationError (REGDB_E_CLASSNOTREG, CO_E_DLLNOTFOUND, CO_E_ERRORINDLL, ...).
Ref<IDispatch> CreateObject(std::string_view progId);
// The same from a given library file, without the registration record.
Ref<IDispatch> CreateObjectFromLibrary(const std::string& libraryPath, const std::string& clsid);

// Classes served from inside this process (a test's recording fake, for example).
void RegisterClassObject(std::string_view progId, Ref<IClassFactory> factory);
void RevokeClassObject(std::string_view progId);

class AutomationObject {
 public:
  AutomationObject() = default;
  explicit AutomationObject(Ref<IDispatch> obj) : obj_(std::move(obj)) {}
  static AutomationObject Create(std::string_view progId) { return AutomationObject(CreateObject(progId)); }

  explicit operator bool() const { return static_cast<bool>(obj_); }
  IDispatch* get() const { return obj_.get(); }

  // A method call. [out] and [in, out] arguments are written into `args` (or through
  // the by-reference variants in it).
  Variant Call(DISPID id, std::span<Variant> args);
  Variant Call(DISPID id, std::initializer_list<Variant> args = {});
  Variant Get(DISPID id);
  void Put(DISPID id, Variant value);
  DISPID IdOfName(std::string_view name);
  // Connects the sink that receives the object's events (null disconnects).
  void Connect(IDispatch* sink);

 private:
  Variant Invoke(DISPID id, uint16_t kind, std::span<Variant> args);
  Ref<IDispatch> obj_;
};

}  // namespace platform::automation
