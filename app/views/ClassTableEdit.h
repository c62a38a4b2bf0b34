// The editing of the table of maximum weights and lengths: what a box's text stands for, the
// boxes written into the table and the table saved to the user's file "31803A.stp", and the
// reset from the factory copy "31803B.stp".
#pragma once
#include <array>
#include <filesystem>
#include <optional>
#include <string>

#include "app/core/NomTable.h"

namespace ClassTableEdit {

// The five edited road classes ET, A, B, C, D (the Fed column is kept as it is).
inline constexpr int kEditedClasses = 5;
inline constexpr int kBoxLength = 4;  // characters a box accepts

// The ten boxes of a row: weights ET to D, then lengths ET to D.
using RowTexts = std::array<std::string, 2 * kEditedClasses>;
using BoxTexts = std::array<RowTexts, NomTable::kClassRows>;

// A box's text as the editor stores it: "," read as ".", blanks around removed.
std::string CleanBoxText(const std::string& text);
// The absolute value of the number at the start of the text ("." decimals, blanks inside the
// number skipped); 0 for an empty or non-numeric text. Nothing for a number the table cannot
// store (beyond the range of a single, such as "1e39"): it would be saved as a text that the
// next start refuses, or as 0.
std::optional<float> BoxValue(const std::string& text);

// The texts of the boxes for the table (shortest single text, locale separator).
BoxTexts BoxesOf(const NomTable::VehicleClassTable& table);

// A box: its row and its place among the ten of the row.
struct BoxPlace {
  int row = 0;
  int column = 0;
  bool operator==(const BoxPlace&) const = default;
};

// The cleaned texts put back into the boxes and the boxes' values written into the table (names,
// axles, tyres and Fed kept). When a box holds a number the table cannot store, the table is left
// as it was and that box (the first such) is returned, for the window to refuse.
std::optional<BoxPlace> TakeBoxes(BoxTexts& boxes, NomTable::VehicleClassTable& table);

// Writes the table to dataFolder/31803A.stp through a temporary file, so a failure leaves the
// previous file whole; throws RecordIO::RecordError.
void SaveTable(const std::filesystem::path& dataFolder, const NomTable::VehicleClassTable& table);
// Reads dataFolder/31803B.stp into the table (rows read before a failure keep their new values).
bool ResetTable(const std::filesystem::path& dataFolder, NomTable::VehicleClassTable& table);

}  // namespace ClassTableEdit
