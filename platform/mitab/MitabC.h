#pragma once
// The MITAB C functions the engine's TAB writer calls. Our libmitab.so provides them over
// GDAL's MapInfo driver; the engine binds them at run time with dlopen/dlsym.
#ifdef __cplusplus
extern "C" {
#endif

typedef void* mitab_handle;
typedef void* mitab_feature;

// Interface level this library implements (MITAB 1.6.3).
#define MITAB_C_VERSION 1006003

int mitab_c_getlibversion(void);
// `mif_or_tab` is "tab" or "mif"; north/south/east/west all 0 leaves the bounds to the library.
mitab_handle mitab_c_create(const char* filename, const char* mif_or_tab, const char* projection, double north,
                            double south, double east, double west);
int mitab_c_add_field(mitab_handle dataset, const char* name, int type, int width, int precision, int indexed,
                      int unique);
// Feature classes: 0 no geometry, 1 point, 5 polyline, 7 region.
mitab_feature mitab_c_create_feature(mitab_handle dataset, int feature_type);
void mitab_c_set_field(mitab_feature feature, int field_index, const char* value);
void mitab_c_set_pen(mitab_feature feature, int width, int pattern, int color);
void mitab_c_set_brush(mitab_feature feature, int fg_color, int bg_color, int pattern, int transparent);
void mitab_c_set_symbol(mitab_feature feature, int symbol_no, int symbol_size, int symbol_color);
void mitab_c_set_points(mitab_feature feature, int part, int vertex_count, double* x, double* y);
int mitab_c_write_feature(mitab_handle dataset, mitab_feature feature);
void mitab_c_destroy_feature(mitab_feature feature);
void mitab_c_close(mitab_handle dataset);

#ifdef __cplusplus
}
#endif
