#include "app/core/TextHelpers.h"

#include <cmath>
#include <cstdint>
#include <utility>
#include <vector>

namespace TextHelpers {
namespace {

std::u32string Decode(std::string_view s) {
  std::u32string out;
  out.reserve(s.size());
  size_t i = 0;
  while (i < s.size()) {
    auto b = static_cast<unsigned char>(s[i]);
    int len = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 0;
    char32_t cp = 0;
    bool ok = len > 0 && i + static_cast<size_t>(len) <= s.size();
    if (ok) {
      cp = len == 1 ? b : len == 2 ? (b & 0x1F) : len == 3 ? (b & 0x0F) : (b & 0x07);
      for (int k = 1; k < len; ++k) {
        auto c = static_cast<unsigned char>(s[i + static_cast<size_t>(k)]);
        if ((c & 0xC0) != 0x80) {
          ok = false;
          break;
        }
        cp = (cp << 6) | (c & 0x3F);
      }
    }
    if (!ok) {  // a stray byte is taken as Latin-1, as the code-page layer does
      out += static_cast<char32_t>(b);
      ++i;
      continue;
    }
    out += cp;
    i += static_cast<size_t>(len);
  }
  return out;
}

std::string Encode(const std::u32string& s) {
  std::string out;
  out.reserve(s.size());
  for (char32_t cp : s) {
    if (cp < 0x80) {
      out += static_cast<char>(cp);
    } else if (cp < 0x800) {
      out += static_cast<char>(0xC0 | (cp >> 6));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
      out += static_cast<char>(0xE0 | (cp >> 12));
      out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | (cp >> 18));
      out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    }
  }
  return out;
}

// Upper case for the letters of the Windows code page, the only ones the data and the user's
// keyboard bring.
char32_t Upper(char32_t c) {
  if (c >= U'a' && c <= U'z') return c - 0x20;
  if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return c - 0x20;
  switch (c) {
    case 0xFF: return 0x178;
    case 0x161: return 0x160;
    case 0x153: return 0x152;
    case 0x17E: return 0x17D;
    default: return c;
  }
}

char32_t Lower(char32_t c) {
  if (c >= U'A' && c <= U'Z') return c + 0x20;
  if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return c + 0x20;
  switch (c) {
    case 0x178: return 0xFF;
    case 0x160: return 0x161;
    case 0x152: return 0x153;
    case 0x17D: return 0x17E;
    default: return c;
  }
}

std::string TwoDigits(int64_t v) {
  std::string s = std::to_string(v);
  return s.size() == 1 ? "0" + s : s;
}

}  // namespace

std::string ReplaceAll(std::string_view text, std::string_view find, std::string_view repl) {
  if (find.empty()) return std::string(text);
  std::string out;
  out.reserve(text.size());
  size_t pos = 0;
  for (;;) {
    size_t hit = text.find(find, pos);
    if (hit == std::string_view::npos) break;
    out.append(text, pos, hit - pos);
    out.append(repl);
    pos = hit + find.size();
  }
  out.append(text.substr(pos));
  return out;
}

std::string Trim(std::string_view text) {
  size_t b = text.find_first_not_of(' ');
  if (b == std::string_view::npos) return {};
  size_t e = text.find_last_not_of(' ');
  return std::string(text.substr(b, e - b + 1));
}

std::string ProperCase(std::string_view text) {
  std::u32string s = Decode(text);
  bool wordStart = true;
  for (char32_t& c : s) {
    bool sep = c == 0 || c == U' ' || (c >= 9 && c <= 13);
    c = sep ? c : wordStart ? Upper(c) : Lower(c);
    wordStart = sep;
  }
  return Encode(s);
}

std::string FormatDuration(double minutes) {
  if (!std::isfinite(minutes) || std::fabs(minutes) > 1e15) return {};
  // Whole minutes first (halves to even), so the minutes never read 60.
  auto total = static_cast<int64_t>(std::nearbyint(minutes));
  int64_t hours = total >= 0 ? total / 60 : -((-total + 59) / 60);
  int64_t rest = total - hours * 60;
  return TwoDigits(hours) + "h:" + TwoDigits(rest) + "m";
}

std::string NormalizeSearchText(std::string_view text) {
  std::u32string s = Decode(text);
  for (char32_t& c : s) c = Upper(c);
  size_t b = s.find_first_not_of(U' ');
  s = b == std::u32string::npos ? std::u32string() : s.substr(b, s.find_last_not_of(U' ') - b + 1);
  static constexpr std::u32string_view kBlanked = U".,-#%$@'!?\u00A1\u00BF/()+*;:\u00BA_";
  static constexpr std::pair<char32_t, char32_t> kPlain[] = {
      {U'\u00C1', U'A'}, {U'\u00C9', U'E'}, {U'\u00CD', U'I'}, {U'\u00D3', U'O'},
      {U'\u00DA', U'U'}, {U'\u00D1', U'N'}, {U'\u00DC', U'U'}};
  for (char32_t& c : s) {
    if (kBlanked.find(c) != std::u32string_view::npos) {
      c = U' ';
      continue;
    }
    for (auto [from, to] : kPlain)
      if (c == from) c = to;
  }
  return Encode(s);
}

std::string NormalizePlaceName(std::string_view text) {
  // Longer patterns come before the shorter ones they contain.
  static const std::pair<std::string_view, std::string_view> kTable[] = {
      {"San Luis Rc", "San Luis RC"},
      {"Distrito Federal, Edo. De M\u00e9xico", "CDMX"},
      {"Distrito Federal, Edo. De Mexico", "CDMX"},
      {"Distrito Federal, Edo. de M\u00e9xico", "CDMX"},
      {"Distrito Federal, Edo. de Mexico", "CDMX"},
      {"Distrito Federal, Df", "CDMX"},
      {"Distrito Federal", "Cd. de Mexico"},
      {"CDMX, Cdmx", "CDMX"},
      {"CDMX, CDMX", "CDMX"},
      {"Cdmx", "CDMX"},
      {"Edo De Mexico", "Edo de Mexico"},
      {"Mexico, DF, Mexico", "CDMX"},
      {"Mexico, DF, Mex", "CDMX"},
      {"Mexico Df", "CDMX"},
      {"Mexico, Df", "CDMX"},
      {"Df", "CDMX"},
      {"CDMX, Edo de Mexico", "CDMX"},
      {"Ii", "II"},
      {"Xxi", "XXI"},
      {"Xx", "XX"},
      {"N.o.", "N.O."},
      {"(c", "(C"},
      {"(d", "(D"},
      {"( ", "("},
      {" )", ")"},
      {"Nl ", "NL "},
      {"Slp ", "SLP "},
      {"Bc ", "BC "},
      {"Bcn ", "BCN "},
      {"Entronque", "Ent."},
      {".,", ","},
  };
  std::string s(text);
  for (auto [find, repl] : kTable) s = ReplaceAll(s, find, repl);
  return s;
}

}  // namespace TextHelpers
