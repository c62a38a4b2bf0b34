/*
 * Copies text byte by byte: entities replace &, < and >, and C0 controls other than tab, LF and CR
 * are dropped, as is DEL. Bytes from 0x80 upward pass unchanged, so UTF-8 sequences survive.
 */
#include "app/reports/exports/XmlText.h"

namespace RouteExports {

std::string XmlEscape(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char ch : text) {
    const auto u = static_cast<unsigned char>(ch);
    switch (ch) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      default:
        if (u < 0x20 && ch != '\t' && ch != '\n' && ch != '\r') break;
        if (u == 0x7F) break;
        out += ch;
    }
  }
  return out;
}

}  // namespace RouteExports
