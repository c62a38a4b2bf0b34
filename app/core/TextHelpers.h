// Small text functions shared across the program: duration texts, search keys and the tidying of
// place names that come from the data files. Text is UTF-8.
#pragma once
#include <charconv>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace TextHelpers {

// "HHh:MMm" for a duration in minutes; hours keep all their digits past 99. Empty when the value
// cannot be written (not a number or out of range).
std::string FormatDuration(double minutes);

// Upper-case key without punctuation and accents; blanks are neither collapsed nor trimmed
// after the punctuation is blanked, so stored keys compare as they always have.
std::string NormalizeSearchText(std::string_view text);

// A search key (NormalizeSearchText) without the small words that join the others: "DE", "DEL",
// "LA", "LAS", "LOS", "EL" and "Y" between two other words, and with single blanks between the
// words ("CUAUTLA DE MORELOS" reads "CUAUTLA MORELOS"). The first and the last word always stay:
// "LA PAZ" is not "PAZ", and a text typed up to "CUAUTLA DE" keeps its last word.
std::string WithoutJoiningWords(std::string_view key);

// Fixed, ordered, case-sensitive replacements for Mexico City spellings, roman numerals and
// state abbreviations.
std::string NormalizePlaceName(std::string_view text);

// Every occurrence of find replaced, left to right, without rescanning the replacement.
std::string ReplaceAll(std::string_view text, std::string_view find, std::string_view repl);

// First letter of every word (words end at blanks and line breaks) upper case, the others lower.
std::string ProperCase(std::string_view text);

// Blanks (spaces only) removed at both ends.
std::string Trim(std::string_view text);

// The pieces of text between the separators, empty ones included (one piece without any).
std::vector<std::string_view> Split(std::string_view text, std::string_view sep);

// The whole text read as a number ('.' decimals whatever the locale; no blanks, no sign '+').
template <typename T>
bool ParseWhole(std::string_view s, T& v) {
  const auto r = std::from_chars(s.data(), s.data() + s.size(), v);
  return r.ec == std::errc() && r.ptr == s.data() + s.size();
}

}  // namespace TextHelpers
