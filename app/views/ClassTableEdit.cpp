/*
 * Turns the edit boxes' texts into the weight and length limits of the vehicle class table, and
 * back. TakeBoxes cleans each box with CleanBoxText, reads it with BoxValue and writes the table
 * only when every box is accepted. BoxesOf gives the texts, and SaveTable and ResetTable move the
 * table to and from the data folder's files.
 */
#include "app/views/ClassTableEdit.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdlib>

#include "app/core/NumberFormat.h"
#include "app/core/TextHelpers.h"

namespace ClassTableEdit {

std::string CleanBoxText(const std::string& text) { return TextHelpers::Trim(TextHelpers::ReplaceAll(text, ",", ".")); }

// Examples: "12,5" cleaned is "12.5" and gives 12.5; "1 000" gives 1000; "-3" gives 3; "abc" gives
// 0; "1e-400" gives 0; "1e400" gives nothing.
std::optional<float> BoxValue(const std::string& text) {
  // The number at the start of the text, blanks skipped; reading stops where it cannot go on.
  std::string number;
  bool digits = false, point = false, exponent = false;
  for (char ch : text) {
    if (ch == ' ' || ch == '\t') continue;
    const bool first = number.empty();
    if (std::isdigit(static_cast<unsigned char>(ch))) {
      digits = true;
    } else if ((ch == '-' || ch == '+') && (first || (exponent && (number.back() == 'E' || number.back() == 'e')))) {
    } else if (ch == '.' && !point && !exponent) {
      point = true;
    } else if ((ch == 'E' || ch == 'e') && digits && !exponent) {
      exponent = true;
    } else {
      break;
    }
    number += ch;
  }
  if (!digits) return 0.0F;
  // '.' is the separator whatever the locale the program runs under.
  double v = 0;
  // from_chars accepts no leading '+', so it is skipped; number is not empty here because it holds
  // a digit.
  const char* first = number.data() + (number.front() == '+' ? 1 : 0);
  const std::errc ec = std::from_chars(first, number.data() + number.size(), v).ec;
  if (ec == std::errc::result_out_of_range) {
    // Too small for a double is 0; too large is no limit the table can hold.
    const size_t e = number.find_first_of("eE");
    if (e != std::string::npos && e + 1 < number.size() && number[e + 1] == '-') return 0.0F;
    return std::nullopt;
  }
  if (ec != std::errc()) return 0.0F;
  v = std::fabs(v);
  if (!(v <= NomTable::kLargestLimit)) return std::nullopt;
  return static_cast<float>(v);
}

BoxTexts BoxesOf(const NomTable::VehicleClassTable& table) {
  BoxTexts boxes;
  for (int i = 0; i < NomTable::kClassRows; ++i)
    for (int c = 0; c < kEditedClasses; ++c) {
      boxes[i][c] = NumberFormat::General(table[i].MaxWeight[c]);
      boxes[i][kEditedClasses + c] = NumberFormat::General(table[i].MaxLength[c]);
    }
  return boxes;
}

std::optional<BoxPlace> TakeBoxes(BoxTexts& boxes, NomTable::VehicleClassTable& table) {
  // Every box is read before anything is stored, so a refused one leaves the table whole.
  std::array<std::array<float, 2 * kEditedClasses>, NomTable::kClassRows> values{};
  std::optional<BoxPlace> refused;
  for (int i = 0; i < NomTable::kClassRows; ++i)
    for (int c = 0; c < 2 * kEditedClasses; ++c) {
      std::string& box = boxes[i][c];
      // The cleaned text goes back into the box even when the table is then left unchanged.
      box = CleanBoxText(box);
      const std::optional<float> v = BoxValue(box);
      // Only the first refused box in row order is kept; later boxes are still cleaned.
      if (!v && !refused) refused = BoxPlace{i, c};
      values[i][c] = v.value_or(0.0F);
    }
  if (refused) return refused;
  for (int i = 0; i < NomTable::kClassRows; ++i)
    for (int c = 0; c < 2 * kEditedClasses; ++c) {
      // Columns 0 to 4 are weights and 5 to 9 lengths, as BoxesOf lays them out.
      if (c < kEditedClasses) table[i].MaxWeight[c] = values[i][c];
      else table[i].MaxLength[c - kEditedClasses] = values[i][c];
    }
  return std::nullopt;
}

void SaveTable(const std::filesystem::path& dataFolder, const NomTable::VehicleClassTable& table) {
  NomTable::WriteVehicleClassFile(dataFolder / NomTable::kWorkingTableFile, table);
}

bool ResetTable(const std::filesystem::path& dataFolder, NomTable::VehicleClassTable& table) {
  return NomTable::ReadVehicleClassFile(dataFolder / NomTable::kFactoryTableFile, table);
}

}  // namespace ClassTableEdit
