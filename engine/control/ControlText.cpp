#include "engine/control/ControlText.h"

#include <cstring>

#include "platform/text/Cp1252.h"

namespace kvnet {

using platform::automation::Call;
using platform::automation::Variant;

static bool ValidUtf8(const std::string& s) {
  size_t i = 0, n = s.size();
  while (i < n) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    size_t len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
    if (len == 0 || i + len > n) return false;
    for (size_t k = 1; k < len; ++k)
      if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return false;
    i += len;
  }
  return true;
}

std::string EngineTextToBStr(const std::string& text) {
  return ValidUtf8(text) ? text : platform::text::Cp1252ToUtf8(text);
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

void OutIfChanged(Call& c, size_t i, int32_t before, int32_t after) {
  if (before != after) c.Out(i, Variant(after));
}

void OutIfChanged(Call& c, size_t i, double before, double after) {
  if (std::memcmp(&before, &after, sizeof before) != 0) c.Out(i, Variant(after));
}

void OutIfChanged(Call& c, size_t i, float before, float after) {
  if (std::memcmp(&before, &after, sizeof before) != 0) c.Out(i, Variant(after));
}

}  // namespace kvnet
