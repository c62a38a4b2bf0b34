#pragma once
#include <initializer_list>
#include <string>

#include "engine/gis/GisTypes.h"

namespace kvnet::gistest {

inline TSegments Seg(std::initializer_list<TFloatPoint> pts) {
  TSegments s;
  s.Points.assign(pts.begin(), pts.end());
  s.LastIndex = static_cast<int32_t>(s.Points.size()) - 1;
  return s;
}

// Lines joined with CR LF, each line ended by one.
inline std::string Crlf(std::initializer_list<const char*> lines) {
  std::string out;
  for (const char* l : lines) {
    out += l;
    out += "\r\n";
  }
  return out;
}

}  // namespace kvnet::gistest
