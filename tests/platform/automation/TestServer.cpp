// A control library in miniature: one class, "tramanta.TestServer", with a method that
// echoes its argument, one that fails, and a library-wide object count.
#include <cstring>

#include "platform/automation/DispatchObject.h"
#include "platform/automation/Registry.h"

using namespace platform::automation;

namespace {

// The only class id this library serves; DllGetClassObject refuses any other id and
// DllRegisterServer records this one.
const char* const kClsid = "{6D0F6A32-5E0C-4F43-9E1B-3C1E54A1B001}";
// The number of live TestServer objects: the constructor adds one, the destructor takes one away,
// and DllCanUnloadNow answers S_OK only at zero.
int g_objects = 0;

class TestServer : public DispatchObject {
 public:
  TestServer() {
    ++g_objects;
    // Echo returns argument 0 as text; Boom throws, which a caller sees as DISP_E_EXCEPTION with
    // the description "server failure".
    Method(1, "Echo", 1, [](Call& c) { c.Return(c.BStr(0)); });
    Method(2, "Boom", 0, [](Call&) { throw std::runtime_error("server failure"); });
  }
  ~TestServer() override { --g_objects; }
};

}  // namespace

extern "C" HRESULT DllGetClassObject(const char* clsid, IClassFactory** factory) {
  if (!factory) return E_POINTER;
  *factory = nullptr;
  // The output is cleared before the id is checked, so a refused request leaves the caller holding
  // null.
  if (!clsid || std::strcmp(clsid, kClsid) != 0) return CLASS_E_CLASSNOTAVAILABLE;
  *factory = new FunctionClassFactory([] { return new TestServer; });
  return S_OK;
}

extern "C" HRESULT DllCanUnloadNow() { return g_objects == 0 ? S_OK : S_FALSE; }

extern "C" HRESULT DllRegisterServer() {
  try {
    // Records the path of the library that contains this function, found from the function's own
    // address.
    RecordClass({"tramanta.TestServer", kClsid, LibraryPathOf(reinterpret_cast<const void*>(&DllRegisterServer))});
    return S_OK;
  } catch (...) {
    // Any exception from recording becomes SELFREG_E_CLASS instead of leaving the library.
    return SELFREG_E_CLASS;
  }
}

extern "C" HRESULT DllUnregisterServer() {
  try {
    ForgetClass("tramanta.TestServer");
    return S_OK;
  } catch (...) {
    return SELFREG_E_CLASS;
  }
}
