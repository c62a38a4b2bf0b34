#pragma once
// Text and argument helpers shared by the two controls' member tables.
#include <string>

#include "platform/automation/DispatchObject.h"

namespace kvnet {

// Engine text to a BSTR: UTF-8 passes through; text still in Windows-1252 is converted.
std::string EngineTextToBStr(const std::string& text);

// Current value of an [out] or [in, out] argument as the engine's type; a caller's
// variant that does not convert counts as 0.
int32_t ArgI4OrZero(platform::automation::Call& c, size_t i);
double ArgR8OrZero(platform::automation::Call& c, size_t i);
float ArgR4OrZero(platform::automation::Call& c, size_t i);

// A property value for a byte-sized engine setting. A value outside 0 to 255 becomes 255,
// which every such setter refuses like any other value out of its range, instead of being
// cut to its low byte (257 would otherwise read as 1).
uint8_t ByteOrOutOfRange(int32_t value);

// Writes an output back only when the engine changed it, so a member that fails its
// checks leaves the caller's variables as they were.
void OutIfChanged(platform::automation::Call& c, size_t i, int32_t before, int32_t after);
void OutIfChanged(platform::automation::Call& c, size_t i, double before, double after);
void OutIfChanged(platform::automation::Call& c, size_t i, float before, float after);

}  // namespace kvnet
