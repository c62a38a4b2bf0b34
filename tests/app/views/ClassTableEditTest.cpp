// The table of maximum weights and lengths: box texts read as the editor stores them, the table
// saved to 31803A.stp and reset from 31803B.stp byte for byte, the Fed columns kept.
#include "app/views/ClassTableEdit.h"

#include <gtest/gtest.h>

#include "tests/support/TestEnv.h"

using namespace ClassTableEdit;

namespace {

NomTable::VehicleClassTable Factory() {
  NomTable::VehicleClassTable t;
  for (int i = 0; i < NomTable::kClassRows; ++i) {
    t[i].Tipo = "T" + std::to_string(i);
    t[i].Ejes = static_cast<int16_t>(2 + i % 7);
    t[i].Llantas = static_cast<int16_t>(6 + i);
    for (int c = 0; c < 6; ++c) {
      t[i].MaxWeight[c] = 17.5F + static_cast<float>(i + c);
      t[i].MaxLength[c] = 12.5F + 0.25F * static_cast<float>(c);
    }
  }
  return t;
}

}  // namespace

TEST(ClassTableEdit, BoxTextsAreReadAsTheEditorStoresThem) {
  const std::pair<const char*, float> cases[] = {{"48,5", 48.5F}, {" -12", 12},  {"", 0},     {"abc", 0},
                                                 {"37", 37},      {"1 2", 12},   {"3.5t", 3.5F}, {"9999", 9999},
                                                 {"12.5", 12.5F}, {"+1.5e1", 15}};
  // The same under a comma-decimal locale, as Qt sets it from the environment.
  for (const char* locale : tramanta::test::kNumericLocales) {
    tramanta::test::NumericLocale numbers(locale);
    if (!numbers.active()) continue;  // not installed here
    for (const auto& [text, v] : cases) {
      ASSERT_TRUE(BoxValue(CleanBoxText(text)).has_value()) << text << " " << locale;
      EXPECT_FLOAT_EQ(*BoxValue(CleanBoxText(text)), v) << text << " " << locale;
    }
  }
  EXPECT_EQ(CleanBoxText(" 48,5 "), "48.5");
}

// What a single cannot hold is refused, never saved as 0 or as a text the next start refuses.
TEST(ClassTableEdit, ANumberTheTableCannotStoreIsRefused) {
  for (const char* text : {"1e39", "4e38", "-1e39", "1e99", "1e400", "3.41e38"})
    EXPECT_FALSE(BoxValue(text).has_value()) << text;
  const std::pair<const char*, float> kept[] = {
      {"3.40282e38", 3.40282e38F}, {"3.4e38", 3.4e38F}, {"1e-50", 0}, {"1e-400", 0}, {"9e37", 9e37F}};
  for (const auto& [text, v] : kept) {
    ASSERT_TRUE(BoxValue(text).has_value()) << text;
    EXPECT_FLOAT_EQ(*BoxValue(text), v) << text;
  }

  // Nothing of the boxes is taken when one is refused, and the first such box is named.
  const NomTable::VehicleClassTable factory = Factory();
  NomTable::VehicleClassTable table = factory;
  BoxTexts boxes = BoxesOf(table);
  boxes[2][1] = "48,5";
  boxes[5][7] = "1e39";
  boxes[9][0] = "4e38";
  const std::optional<BoxPlace> refused = TakeBoxes(boxes, table);
  ASSERT_TRUE(refused.has_value());
  EXPECT_EQ(*refused, (BoxPlace{5, 7}));
  EXPECT_FLOAT_EQ(table[2].MaxWeight[1], factory[2].MaxWeight[1]);
  EXPECT_EQ(boxes[2][1], "48.5");  // the texts are still cleaned
}

// The largest limits saved are read back whole at the next start, the rows after them too.
TEST(ClassTableEdit, TheLargestStorableLimitsSurviveTheNextStart) {
  tramanta::test::TempDir dir;
  const NomTable::VehicleClassTable factory = Factory();
  NomTable::VehicleClassTable table = factory;
  BoxTexts boxes = BoxesOf(table);
  boxes[3][1] = "3.40282e38";
  boxes[4][6] = "3.4e38";
  ASSERT_FALSE(TakeBoxes(boxes, table).has_value());
  SaveTable(dir.path(), table);
  NomTable::VehicleClassTable started{};
  ASSERT_TRUE(NomTable::LoadNomTable(dir.path(), started));
  EXPECT_FLOAT_EQ(started[3].MaxWeight[1], 3.40282e38F);
  EXPECT_FLOAT_EQ(started[4].MaxLength[1], 3.4e38F);
  for (int i = 0; i < NomTable::kClassRows; ++i) {
    EXPECT_EQ(started[i].Tipo, factory[i].Tipo) << i;
    EXPECT_EQ(started[i].MaxWeight, table[i].MaxWeight) << i;
    EXPECT_EQ(started[i].MaxLength, table[i].MaxLength) << i;
  }
}

TEST(ClassTableEdit, SaveWritesTheUserFileAndResetReadsTheFactoryOne) {
  tramanta::test::TempDir dir;
  const std::filesystem::path folder = dir.path();
  const NomTable::VehicleClassTable factory = Factory();
  NomTable::WriteVehicleClassFile(folder / NomTable::kFactoryTableFile, factory);

  // Edit some boxes and save: the file holds the edits, the Fed columns and names as they were.
  NomTable::VehicleClassTable table = factory;
  BoxTexts boxes = BoxesOf(table);
  boxes[0][0] = "48,5";
  boxes[3][9] = " -12";
  boxes[28][4] = "";
  EXPECT_FALSE(TakeBoxes(boxes, table).has_value());
  EXPECT_EQ(boxes[0][0], "48.5");
  SaveTable(folder, table);
  NomTable::VehicleClassTable reread = factory;
  ASSERT_TRUE(NomTable::ReadVehicleClassFile(folder / NomTable::kWorkingTableFile, reread));
  EXPECT_FLOAT_EQ(reread[0].MaxWeight[0], 48.5F);
  EXPECT_FLOAT_EQ(reread[3].MaxLength[4], 12);
  EXPECT_FLOAT_EQ(reread[28].MaxWeight[4], 0);
  for (int i = 0; i < NomTable::kClassRows; ++i) {
    EXPECT_EQ(reread[i].MaxWeight[5], factory[i].MaxWeight[5]) << i;
    EXPECT_EQ(reread[i].MaxLength[5], factory[i].MaxLength[5]) << i;
    EXPECT_EQ(reread[i].Tipo, factory[i].Tipo) << i;
  }
  // Saving the unedited table twice gives the same bytes.
  const std::string saved = tramanta::test::ReadFileBytes(folder / NomTable::kWorkingTableFile);
  SaveTable(folder, reread);
  EXPECT_EQ(tramanta::test::ReadFileBytes(folder / NomTable::kWorkingTableFile), saved);

  // Reset, then save: 31803A.stp becomes the factory file byte for byte.
  ASSERT_TRUE(ResetTable(folder, table));
  SaveTable(folder, table);
  EXPECT_EQ(tramanta::test::ReadFileBytes(folder / NomTable::kWorkingTableFile),
            tramanta::test::ReadFileBytes(folder / NomTable::kFactoryTableFile));
  EXPECT_EQ(BoxesOf(table)[0][0], "17.5");

  // A missing factory file leaves the table as it was.
  std::filesystem::remove(folder / NomTable::kFactoryTableFile);
  table[1].MaxWeight[1] = 3;
  EXPECT_FALSE(ResetTable(folder, table));
  EXPECT_FLOAT_EQ(table[1].MaxWeight[1], 3);
}
