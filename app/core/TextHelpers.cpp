/*
 * Implements the shared text helpers on UTF-8. Case changes and search keys decode to code points,
 * map each one and re-encode, while ReplaceAll, Trim and Split work on bytes. WithoutJoiningWords
 * builds on Split. NormalizePlaceName builds on ReplaceAll, applying its table row by row so that
 * each row sees the output of the rows before.
 */
#include "app/core/TextHelpers.h"

#include "app/core/NumberFormat.h"
#include "platform/text/Cp1252.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>
#include <vector>

namespace TextHelpers {
namespace {

std::u32string Decode(std::string_view s) { return platform::text::Utf8ToCodePoints(s); }

std::string Encode(const std::u32string& s) { return platform::text::CodePointsToUtf8(s); }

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

// Upper and Lower undo each other on every code point either one changes. 0xDF is changed by
// neither.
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

// Pads only one-character results: 5 gives "05", 123 gives "123", and -5 stays "-5".
std::string TwoDigits(int64_t v) {
  std::string s = std::to_string(v);
  return s.size() == 1 ? "0" + s : s;
}

}  // namespace

std::string ReplaceAll(std::string_view text, std::string_view find, std::string_view repl) {
  // An empty pattern would match at the same position forever, so the text is returned unchanged.
  if (find.empty()) return std::string(text);
  std::string out;
  out.reserve(text.size());
  size_t pos = 0;
  for (;;) {
    size_t hit = text.find(find, pos);
    if (hit == std::string_view::npos) break;
    out.append(text, pos, hit - pos);
    out.append(repl);
    // Resuming past the match means the replacement is never rescanned and matches do not overlap.
    // For example, "aaa" with "aa" is replaced once.
    pos = hit + find.size();
  }
  out.append(text.substr(pos));
  return out;
}

std::string Trim(std::string_view text) {
  size_t b = text.find_first_not_of(' ');
  // An empty or all-blank text gives an empty result.
  if (b == std::string_view::npos) return {};
  size_t e = text.find_last_not_of(' ');
  return std::string(text.substr(b, e - b + 1));
}

std::string ProperCase(std::string_view text) {
  std::u32string s = Decode(text);
  bool wordStart = true;
  for (char32_t& c : s) {
    // Only NUL, space and tab through carriage return separate words. So "sAN juan-DEL" gives "San
    // Juan-del", because the hyphen does not start a word.
    bool sep = c == 0 || c == U' ' || (c >= 9 && c <= 13);
    c = sep ? c : wordStart ? Upper(c) : Lower(c);
    wordStart = sep;
  }
  return Encode(s);
}

std::string FormatDuration(double minutes) {
  // The magnitude limit keeps the conversion to int64 in range.
  if (!std::isfinite(minutes) || std::fabs(minutes) > 1e15) return {};
  // Whole minutes first (halves to even), so the minutes never read 60.
  auto total = static_cast<int64_t>(NumberFormat::RoundHalfEven(minutes, 0));
  // Floor division. 125.5 rounds to 126 and gives "02h:06m"; 59.6 rounds to 60 and gives
  // "01h:00m"; -30 gives hours -1 and rest 30, so "-1h:30m".
  int64_t hours = total >= 0 ? total / 60 : -((-total + 59) / 60);
  int64_t rest = total - hours * 60;
  return TwoDigits(hours) + "h:" + TwoDigits(rest) + "m";
}

std::string NormalizeSearchText(std::string_view text) {
  std::u32string s = Decode(text);
  // Upper-casing first lets lower-case accented letters reach the accent table as upper case.
  for (char32_t& c : s) c = Upper(c);
  size_t b = s.find_first_not_of(U' ');
  // Trimming happens before punctuation is blanked, so "¿Dónde?" gives " DONDE ", with the blanks
  // kept at both ends.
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

std::string WithoutJoiningWords(std::string_view key) {
  static constexpr std::string_view kJoining[] = {"DE", "DEL", "LA", "LAS", "LOS", "EL", "Y"};
  std::vector<std::string_view> words;
  for (std::string_view w : Split(key, " "))
    if (!w.empty()) words.push_back(w);
  std::string out;
  out.reserve(key.size());
  for (size_t i = 0; i < words.size(); ++i) {
    // Empty pieces from repeated blanks were already dropped. For example, "SAN JUAN DE LOS LAGOS"
    // gives "SAN JUAN LAGOS".
    const bool inside = i > 0 && i + 1 < words.size();
    if (inside && std::find(std::begin(kJoining), std::end(kJoining), words[i]) != std::end(kJoining)) continue;
    if (!out.empty()) out += ' ';
    out += words[i];
  }
  return out;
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
  // The rows are case-sensitive and each sees the result of the earlier ones. For example,
  // "Iztapalapa, Mexico, Df" becomes "Iztapalapa, CDMX", and the later "Df" row then finds
  // nothing. The find test skips the rebuild for rows that do not match.
  for (auto [find, repl] : kTable)
    if (s.find(find) != std::string::npos) s = ReplaceAll(s, find, repl);  // most names need few
  return s;
}

std::vector<std::string_view> Split(std::string_view text, std::string_view sep) {
  std::vector<std::string_view> parts;
  for (size_t pos = 0;;) {
    // The pieces view text, so they are valid only while text lives. "a,,b" gives "a", "" and "b",
    // and a trailing separator adds an empty last piece.
    const size_t hit = text.find(sep, pos);
    if (hit == std::string_view::npos) {
      parts.push_back(text.substr(pos));
      return parts;
    }
    parts.push_back(text.substr(pos, hit - pos));
    pos = hit + sep.size();
  }
}

}  // namespace TextHelpers
