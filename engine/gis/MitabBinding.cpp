/*
 * Loads the MITAB C library at run time into one process-wide table of function pointers, guarded
 * by a mutex. MitabApi searches once, first beside the engine's own module and then on the default
 * path, and caches the outcome, null included. MitabBindFrom replaces that outcome, so later
 * MitabApi calls return it without searching.
 */
#include "engine/gis/MitabBinding.h"

#include <dlfcn.h>

#include <filesystem>
#include <mutex>

namespace kvnet {
namespace {

std::mutex g_lock;
bool g_tried = false;
TMitabApi g_api{};
const TMitabApi* g_bound = nullptr;

template <class F>
bool Sym(void* h, const char* name, F& out) {
  out = reinterpret_cast<F>(::dlsym(h, name));
  return out != nullptr;
}

const TMitabApi* BindLocked(void* h) {
  if (!h) return nullptr;
  TMitabApi a{};
  // All twelve symbols must resolve; the && chain stops at the first one missing.
  bool ok = Sym(h, "mitab_c_getlibversion", a.getlibversion) && Sym(h, "mitab_c_create", a.create) &&
            Sym(h, "mitab_c_add_field", a.add_field) && Sym(h, "mitab_c_create_feature", a.create_feature) &&
            Sym(h, "mitab_c_set_field", a.set_field) && Sym(h, "mitab_c_set_pen", a.set_pen) &&
            Sym(h, "mitab_c_set_brush", a.set_brush) && Sym(h, "mitab_c_set_symbol", a.set_symbol) &&
            Sym(h, "mitab_c_set_points", a.set_points) && Sym(h, "mitab_c_write_feature", a.write_feature) &&
            Sym(h, "mitab_c_destroy_feature", a.destroy_feature) && Sym(h, "mitab_c_close", a.close);
  if (!ok || a.getlibversion() != MITAB_C_VERSION) return nullptr;  // the library stays loaded, unused
  g_api = a;
  return &g_api;
}

std::string EngineFolder() {
  Dl_info info{};
  // dladdr on MitabApi's own address names the module holding this code. An empty folder skips the
  // first attempt.
  if (!::dladdr(reinterpret_cast<const void*>(&MitabApi), &info) || !info.dli_fname) return {};
  return std::filesystem::path(info.dli_fname).parent_path().string();
}

}  // namespace

const TMitabApi* MitabApi() {
  std::lock_guard<std::mutex> g(g_lock);
  if (!g_tried) {
    g_tried = true;
    std::string folder = EngineFolder();
    void* h = nullptr;
    if (!folder.empty()) h = ::dlopen((folder + "/libmitab.so").c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!h) h = ::dlopen("libmitab.so", RTLD_NOW | RTLD_LOCAL);
    g_bound = BindLocked(h);
  }
  return g_bound;
}

bool MitabBindFrom(const std::string& path) {
  std::lock_guard<std::mutex> g(g_lock);
  // Marking the search as done keeps MitabApi from searching again after an explicit bind or
  // unbind.
  g_tried = true;
  g_bound = path.empty() ? nullptr : BindLocked(::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL));
  return g_bound != nullptr;
}

}  // namespace kvnet
