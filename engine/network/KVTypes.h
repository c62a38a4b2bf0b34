// Small value types shared by the network store, the searches and the GIS writers.
#pragma once
#include <cstdint>
#include <functional>
#include <vector>

// Points and polyline sections (TFloatPoint, TSegments) are the GIS writers' records.
#include "engine/gis/GisTypes.h"

namespace kvnet {

// Progress of a long member: byte 0..100.
using TProgressEvent1 = std::function<void(void* Sender, uint8_t Progress)>;
// Progress with a stop request: a handler that sets StopProcess ends the member with -50.
using TProgressEvent2 = std::function<void(void* Sender, uint8_t Progress, bool& StopProcess)>;

enum TCoordinate : uint8_t {
  XYMiles = 0, XYKm = 1, XYInch = 2, XYft = 3, XYyd = 4, XYmm = 5, XYcm = 6, XYm = 7,
  XYsurveyft = 8, XYnmi = 9, LatLong = 10, XYlink = 11, XYchain = 12, XYrod = 13, XYdm = 14,
  XYpoint = 15
};

enum TUnit : uint8_t { Km = 0, Miles = 1 };


}  // namespace kvnet
