// How a cell looks, as far as reports and templates set it: its fill, bold type, number format
// and line wrapping.
#pragma once
#include <cstdint>
#include <optional>
#include <string>

namespace platform::excel {

struct Rgb {
  std::uint8_t r = 0, g = 0, b = 0;
  bool operator==(const Rgb&) const = default;

  // A colour number as Windows and an interior's Color keep it: red in the low byte, then green,
  // then blue (the high byte is ignored).
  static Rgb FromColorRef(std::uint32_t bgr) {
    return {static_cast<std::uint8_t>(bgr), static_cast<std::uint8_t>(bgr >> 8), static_cast<std::uint8_t>(bgr >> 16)};
  }
};

// Each field left at its default leaves that part of the cell's look alone.
struct CellFormat {
  bool bold = false;
  std::optional<Rgb> fill;
  std::string numberFormat;  // a format code such as "#,##0.00" or "dd/mm/yyyy"
  bool wrap = false;         // long text and line breaks wrap inside the cell
};

}  // namespace platform::excel
