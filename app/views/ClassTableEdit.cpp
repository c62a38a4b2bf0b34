#include "app/views/ClassTableEdit.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdlib>

#include "app/core/NumberFormat.h"
#include "app/core/TextHelpers.h"

namespace ClassTableEdit {

std::string CleanBoxText(const std::string& text) { return TextHelpers::Trim(TextHelpers::ReplaceAll(text, ",", ".")); }

float BoxValue(const std::string& text) {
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
  if (!digits) return 0;
  // '.' is the separator whatever the locale the program runs under.
  double v = 0;
  const char* first = number.data() + (number.front() == '+' ? 1 : 0);
  std::from_chars(first, number.data() + number.size(), v);
  return std::isfinite(v) ? static_cast<float>(std::fabs(v)) : 0.0F;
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

void TakeBoxes(BoxTexts& boxes, NomTable::VehicleClassTable& table) {
  for (int i = 0; i < NomTable::kClassRows; ++i)
    for (int c = 0; c < 2 * kEditedClasses; ++c) {
      std::string& box = boxes[i][c];
      box = CleanBoxText(box);
      const float v = BoxValue(box);
      if (c < kEditedClasses) table[i].MaxWeight[c] = v;
      else table[i].MaxLength[c - kEditedClasses] = v;
    }
}

void SaveTable(const std::filesystem::path& dataFolder, const NomTable::VehicleClassTable& table) {
  NomTable::WriteVehicleClassFile(dataFolder / NomTable::kWorkingTableFile, table);
}

bool ResetTable(const std::filesystem::path& dataFolder, NomTable::VehicleClassTable& table) {
  return NomTable::ReadVehicleClassFile(dataFolder / NomTable::kFactoryTableFile, table);
}

}  // namespace ClassTableEdit
