// Small text functions shared across the program: duration texts, search keys and the tidying of
// place names that come from the data files. Text is UTF-8.
#pragma once
#include <string>
#include <string_view>

namespace TextHelpers {

// "HHh:MMm" for a duration in minutes; hours keep all their digits past 99. Empty when the value
// cannot be written (not a number or out of range).
std::string FormatDuration(double minutes);

// Upper-case key without punctuation and accents; blanks are neither collapsed nor trimmed
// after the punctuation is blanked, so stored keys compare as they always have.
std::string NormalizeSearchText(std::string_view text);

// Fixed, ordered, case-sensitive replacements for Mexico City spellings, roman numerals and
// state abbreviations.
std::string NormalizePlaceName(std::string_view text);

// Every occurrence of find replaced, left to right, without rescanning the replacement.
std::string ReplaceAll(std::string_view text, std::string_view find, std::string_view repl);

// First letter of every word (words end at blanks and line breaks) upper case, the others lower.
std::string ProperCase(std::string_view text);

// Blanks (spaces only) removed at both ends.
std::string Trim(std::string_view text);

}  // namespace TextHelpers
