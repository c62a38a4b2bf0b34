// The library's exported entry points: class objects for the two controls, the unload
// query, and registration of the classes with this library's own path.
#include <cstring>

#include "engine/control/ControlHandles.h"
#include "engine/control/KVcalcX.h"
#include "engine/control/KVnetBaseX.h"
#include "engine/control/KvnetClasses.h"
#include "platform/automation/DispatchObject.h"
#include "platform/automation/Registry.h"

using namespace platform::automation;

// Gives the entry points C linkage and default visibility, so a loader finds them by these plain
// names even when the library hides its other symbols.
#define KVNET_EXPORT extern "C" __attribute__((visibility("default")))

KVNET_EXPORT HRESULT DllGetClassObject(const char* clsid, IClassFactory** factory) {
  if (!factory) return E_POINTER;
  *factory = nullptr;
  // From here on *factory is already null, so every failing return leaves the caller without a
  // factory.
  if (!clsid) return CLASS_E_CLASSNOTAVAILABLE;
  try {
    if (std::strcmp(clsid, kvnet::kClsidKVnetBaseX) == 0)
      *factory = new FunctionClassFactory([] { return new kvnet::TKVnetBaseX; });
    else if (std::strcmp(clsid, kvnet::kClsidKVcalcX) == 0)
      *factory = new FunctionClassFactory([] { return new kvnet::TKVcalcX; });
    else
      return CLASS_E_CLASSNOTAVAILABLE;
  } catch (...) {
    // Only a failure while building the factory lands here; *factory was never assigned and stays
    // null.
    return E_OUTOFMEMORY;
  }
  return S_OK;
}

KVNET_EXPORT HRESULT DllCanUnloadNow() { return kvnet::ControlCount() == 0 ? S_OK : S_FALSE; }

KVNET_EXPORT HRESULT DllRegisterServer() {
  try {
    // The address of this very function identifies the library file it was loaded from, so both
    // classes are recorded against that file; an empty path means none was found.
    std::string self = LibraryPathOf(reinterpret_cast<const void*>(&DllRegisterServer));
    if (self.empty()) return SELFREG_E_CLASS;
    RecordClass({kvnet::kProgIdKVnetBaseX, kvnet::kClsidKVnetBaseX, self});
    RecordClass({kvnet::kProgIdKVcalcX, kvnet::kClsidKVcalcX, self});
    return S_OK;
  } catch (...) {
    return SELFREG_E_CLASS;
  }
}

KVNET_EXPORT HRESULT DllUnregisterServer() {
  try {
    ForgetClass(kvnet::kProgIdKVnetBaseX);
    ForgetClass(kvnet::kProgIdKVcalcX);
    return S_OK;
  } catch (...) {
    return SELFREG_E_CLASS;
  }
}
