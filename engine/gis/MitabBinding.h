#pragma once
// Run-time binding of the MITAB C library. It counts as available only when every
// function is found and the library reports version 1006003.
#include <string>

#include "platform/mitab/MitabC.h"

namespace kvnet {

struct TMitabApi {
  int (*getlibversion)();
  mitab_handle (*create)(const char*, const char*, const char*, double, double, double, double);
  int (*add_field)(mitab_handle, const char*, int, int, int, int, int);
  mitab_feature (*create_feature)(mitab_handle, int);
  void (*set_field)(mitab_feature, int, const char*);
  void (*set_pen)(mitab_feature, int, int, int);
  void (*set_brush)(mitab_feature, int, int, int, int);
  void (*set_symbol)(mitab_feature, int, int, int);
  void (*set_points)(mitab_feature, int, int, double*, double*);
  int (*write_feature)(mitab_handle, mitab_feature);
  void (*destroy_feature)(mitab_feature);
  void (*close)(mitab_handle);
};

// The bound library, or null. Bound on first use from "libmitab.so" beside the engine
// library, then from the system's library path.
const TMitabApi* MitabApi();

// Binds from the given file instead ("" unbinds); returns whether the library is usable.
bool MitabBindFrom(const std::string& path);

}  // namespace kvnet
