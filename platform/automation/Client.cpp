/*
 * Creates late-bound objects and calls their members. CreateObject looks a ProgID up first among
 * the class factories registered in this process, then in the registry record, which names a
 * shared library and a CLSID. That library is opened once with dlopen and asked for its factory
 * through DllGetClassObject. All shared state sits in one process-wide table guarded by a single
 * mutex. AutomationObject forwards Invoke, name lookup and Advise to its IDispatch and turns each
 * failed HRESULT into an AutomationError.
 */
#include "platform/automation/Client.h"

#include <dlfcn.h>

#include <map>
#include <mutex>

#include "platform/automation/Registry.h"

namespace platform::automation {
namespace {

// Lower-cases ASCII only; registration and lookup both pass through it, so ProgIDs match without
// regard to case.
std::string Lower(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
  return out;
}

struct ProcessClasses {
  std::mutex lock;
  std::map<std::string, Ref<IClassFactory>> factories;  // by lower-case ProgID
  std::map<std::string, void*> libraries;               // loaded once, kept for the process
};

ProcessClasses& Classes() {
  static ProcessClasses* c = new ProcessClasses;  // never destroyed: objects may outlive main
  return *c;
}

// Caches handles by the exact path string and never closes them; the lock is held across dlopen,
// so two threads loading one path open it only once.
void* LoadLibrary(const std::string& path) {
  ProcessClasses& c = Classes();
  std::lock_guard<std::mutex> g(c.lock);
  auto it = c.libraries.find(path);
  if (it != c.libraries.end()) return it->second;
  // RTLD_NOW makes unresolved symbols fail here rather than at the first call.
  void* h = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!h) {
    const char* err = ::dlerror();
    throw AutomationError(CO_E_DLLNOTFOUND, "Cannot load \"" + path + "\": " + (err ? err : "unknown error"));
  }
  c.libraries[path] = h;
  return h;
}

}  // namespace

void RegisterClassObject(std::string_view progId, Ref<IClassFactory> factory) {
  ProcessClasses& c = Classes();
  std::lock_guard<std::mutex> g(c.lock);
  // Assignment replaces any factory already registered under the same ProgID.
  c.factories[Lower(progId)] = std::move(factory);
}

void RevokeClassObject(std::string_view progId) {
  ProcessClasses& c = Classes();
  std::lock_guard<std::mutex> g(c.lock);
  c.factories.erase(Lower(progId));
}

static Ref<IDispatch> Instantiate(IClassFactory* factory) {
  Ref<IDispatch> obj;
  HRESULT hr = factory->CreateInstance(obj.put());
  // A success code with no object still fails, reported as E_FAIL.
  if (Failed(hr) || !obj) throw AutomationError(Failed(hr) ? hr : E_FAIL, "The class could not create its object");
  return obj;
}

Ref<IDispatch> CreateObjectFromLibrary(const std::string& libraryPath, const std::string& clsid) {
  void* h = LoadLibrary(libraryPath);
  auto get = reinterpret_cast<DllGetClassObjectFn>(::dlsym(h, "DllGetClassObject"));
  if (!get) throw AutomationError(CO_E_ERRORINDLL, "\"" + libraryPath + "\" exports no DllGetClassObject");
  Ref<IClassFactory> factory;
  HRESULT hr = get(clsid.c_str(), factory.put());
  if (Failed(hr) || !factory)
    throw AutomationError(Failed(hr) ? hr : CLASS_E_CLASSNOTAVAILABLE,
                          "Class " + clsid + " is not available from \"" + libraryPath + "\"");
  return Instantiate(factory.get());
}

Ref<IDispatch> CreateObject(std::string_view progId) {
  Ref<IClassFactory> local;
  {
    ProcessClasses& c = Classes();
    std::lock_guard<std::mutex> g(c.lock);
    auto it = c.factories.find(Lower(progId));
    if (it != c.factories.end()) local = it->second;
  }
  // The factory is used after the lock is released, so CreateInstance can itself call CreateObject
  // or RegisterClassObject without deadlocking on the non-recursive mutex.
  if (local) return Instantiate(local.get());
  // The registry record is consulted only when no factory is registered in the process.
  std::optional<ClassRecord> rec = FindClassRecord(progId);
  if (!rec) throw AutomationError(REGDB_E_CLASSNOTREG, "Class not registered: " + std::string(progId));
  return CreateObjectFromLibrary(rec->Library, rec->Clsid);
}

Variant AutomationObject::Invoke(DISPID id, uint16_t kind, std::span<Variant> args) {
  if (!obj_) throw AutomationError(E_POINTER, "No object");
  Variant result;
  ExcepInfo info;
  HRESULT hr = obj_->Invoke(id, kind, args, &result, &info);
  // An empty description from the member makes the error's message fall back to CodeText.
  if (Failed(hr)) throw AutomationError(hr, info.Description);
  return result;
}

Variant AutomationObject::Call(DISPID id, std::span<Variant> args) { return Invoke(id, DISPATCH_METHOD, args); }

Variant AutomationObject::Call(DISPID id, std::initializer_list<Variant> args) {
  // Copied into a vector because Invoke takes a mutable span.
  std::vector<Variant> a(args);
  return Invoke(id, DISPATCH_METHOD, a);
}

Variant AutomationObject::Get(DISPID id) { return Invoke(id, DISPATCH_PROPERTYGET, {}); }

void AutomationObject::Put(DISPID id, Variant value) {
  Variant a[1] = {std::move(value)};
  Invoke(id, DISPATCH_PROPERTYPUT, a);
}

DISPID AutomationObject::IdOfName(std::string_view name) {
  if (!obj_) throw AutomationError(E_POINTER, "No object");
  DISPID id = DISPID_UNKNOWN;
  HRESULT hr = obj_->GetIDOfName(name, &id);
  if (Failed(hr)) throw AutomationError(hr, "Unknown member: " + std::string(name));
  return id;
}

void AutomationObject::Connect(IDispatch* sink) {
  if (!obj_) throw AutomationError(E_POINTER, "No object");
  HRESULT hr = obj_->Advise(sink);
  if (Failed(hr)) throw AutomationError(hr);
}

HRESULT RegisterServer(const std::string& libraryPath) {
  void* h = LoadLibrary(libraryPath);
  auto fn = reinterpret_cast<DllRegisterServerFn>(::dlsym(h, "DllRegisterServer"));
  // A missing export is returned as CO_E_ERRORINDLL rather than thrown, but a library that cannot
  // be loaded still throws from LoadLibrary.
  return fn ? fn() : CO_E_ERRORINDLL;
}

HRESULT UnregisterServer(const std::string& libraryPath) {
  void* h = LoadLibrary(libraryPath);
  auto fn = reinterpret_cast<DllUnregisterServerFn>(::dlsym(h, "DllUnregisterServer"));
  return fn ? fn() : CO_E_ERRORINDLL;
}

}  // namespace platform::automation
