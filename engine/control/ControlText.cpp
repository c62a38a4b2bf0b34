/*
 * These helpers serve the member handlers of both controls. They convert engine text for
 * returning, read an argument's current value with 0 as the fallback, bound byte-sized settings,
 * and write outputs back only when their value changed.
 */
#include "engine/control/ControlText.h"

#include <cstring>

#include "platform/text/Cp1252.h"

namespace kvnet {

using platform::automation::Call;
using platform::automation::Variant;

std::string EngineTextToBStr(const std::string& text) {
  // Text that is already valid UTF-8 is returned unchanged. Only text that fails that check is
  // converted.
  return platform::text::IsValidUtf8(text) ? text : platform::text::Cp1252ToUtf8(text);
}

int32_t ArgI4OrZero(Call& c, size_t i) {
  try {
    return c.I4(i);
  } catch (...) {
    return 0;
  }
}

double ArgR8OrZero(Call& c, size_t i) {
  try {
    return c.R8(i);
  } catch (...) {
    return 0;
  }
}

float ArgR4OrZero(Call& c, size_t i) {
  try {
    return c.R4(i);
  } catch (...) {
    return 0;
  }
}

uint8_t ByteOrOutOfRange(int32_t value) {
  return value >= 0 && value <= 255 ? static_cast<uint8_t>(value) : uint8_t{255};
}

void OutIfChanged(Call& c, size_t i, int32_t before, int32_t after) {
  if (before != after) c.Out(i, Variant(after));
}

void OutIfChanged(Call& c, size_t i, double before, double after) {
  // memcmp compares bit patterns. A NaN the engine left in place therefore counts as unchanged,
  // while a change from 0.0 to -0.0 counts as changed. With != a NaN would always count as
  // changed.
  if (std::memcmp(&before, &after, sizeof before) != 0) c.Out(i, Variant(after));
}

void OutIfChanged(Call& c, size_t i, float before, float after) {
  if (std::memcmp(&before, &after, sizeof before) != 0) c.Out(i, Variant(after));
}

}  // namespace kvnet
