/*
 * Runs ExportLocationsExcel on a test application with scripted file dialogs, the places template
 * in the install folder and the sample places. Each test reads the written workbook back with
 * ReadFirstWorksheet. It then checks the cells, the save dialog's spec, the Reports counter,
 * message boxes, replace questions and which files were opened.
 */
#include "app/places/ExcelExport.h"

#include <gtest/gtest.h>

#include <QDir>

#include "app/core/CoreSettings.h"
#include "platform/excel/SheetReader.h"
#include "tests/app/core/CoreTestSupport.h"
#include "tests/app/places/PlacesSheets.h"
#include "tests/app/places/RouteFileFixtures.h"
#include "tests/app/vehicles/FakeFileDialogs.h"

using namespace MyLocations;
using platform::excel::CellValue;
using platform::ui::ReplaceAnswer;

namespace {

// dialogs keeps a raw pointer after ownership moves into the application, so tests can still
// script answers and inspect what was shown. target is declared after t because it uses t.path.
struct Export {
  coretest::TestApp t;
  vehtest::FakeFileDialogs* dialogs = nullptr;
  QString target = t.path("puntos.xlsx");

  Export() {
    auto d = std::make_unique<vehtest::FakeFileDialogs>();
    dialogs = d.get();
    t->dialogs = std::move(d);
    placestest::InstallPlacesTemplate(*t, t.installFolder().toStdString());
    t->places.locations.SavedLocations = placestest::SamplePlaces();
  }
  void run() { ExportLocationsExcel(*t, t->places.locations); }
  platform::excel::Sheet sheet() { return platform::excel::ReadFirstWorksheet(target.toStdString()); }
  std::string bytes() { return tramanta::test::ReadFileBytes(target.toStdString()); }
};

}  // namespace

// Places not deleted are written in order from row 2, under the template heading, numbered from 1.
// Each row holds the colour, name, longitude, latitude and description, and hidden places are
// included. With four places written, row 6 stays empty.
TEST(ExcelExport, LivePlacesAreWrittenFromRowTwoAndTheFileOpened) {
  Export e;
  e.dialogs->names = {e.target};
  e.run();
  ASSERT_EQ(e.dialogs->shown.size(), 1u);
  EXPECT_TRUE(e.dialogs->shown[0].save);
  EXPECT_EQ(e.dialogs->shown[0].spec.title, "Exportar a Excel.");
  EXPECT_EQ(e.dialogs->shown[0].spec.defaultExt, "xlsx");
  EXPECT_EQ(e.dialogs->shown[0].spec.filter, "Archivo Excel (*.xlsx)|*.xlsx");
  EXPECT_EQ(e.t->core.counters.Reports, 1);
  EXPECT_TRUE(e.t.boxes->messages.empty());
  const auto s = e.sheet();
  EXPECT_EQ(s.Cell(1, 1), CellValue::Text("No."));  // the template's heading row stays
  // Places 1, 3, 4 and 5 (4 hidden); place 2 is deleted.
  const std::vector<std::string> names = {"Bodega Puebla", "Guadalajara", "Cliente Ñandú", "Cancún"};
  const auto places = placestest::SamplePlaces();
  const size_t numbers[] = {1, 3, 4, 5};
  for (int i = 0; i < 4; ++i) {
    const int row = i + 2;
    const auto& p = places[numbers[i]];
    EXPECT_EQ(s.Cell(row, 1), CellValue::Number(i + 1));
    EXPECT_EQ(s.Cell(row, 2), CellValue::Text(p.Color));
    EXPECT_EQ(s.Cell(row, 3), CellValue::Text(names[static_cast<size_t>(i)]));
    EXPECT_FLOAT_EQ(static_cast<float>(s.Cell(row, 4).number), p.Lon);
    EXPECT_FLOAT_EQ(static_cast<float>(s.Cell(row, 5).number), p.Lat);
  }
  // The float longitude is written as its shortest decimal, -99.13, not as the widened double.
  EXPECT_EQ(s.Cell(2, 4), CellValue::Number(-99.13));  // the single's shortest decimal value
  EXPECT_EQ(s.Cell(4, 6).text.substr(0, 12), "Línea uno x");  // CR LF made one blank
  EXPECT_TRUE(s.Cell(6, 1).empty());
  EXPECT_EQ(e.t.opened(), (std::vector<std::string>{e.target.toStdString()}));
}

// Index 0 stays empty as in the sample list, and the one entry is not exported, so the sheet keeps
// only the heading row.
TEST(ExcelExport, WithoutPlacesTheTemplateComesOutUnchanged) {
  Export e;
  e.t->places.locations.SavedLocations = {{}, {0, 0, 0, "", "BORRADO", "", "255", 1}};
  e.dialogs->names = {e.target};
  e.run();
  const auto s = e.sheet();
  EXPECT_EQ(s.LastRow(), 1);
  EXPECT_EQ(s.Cell(1, 6), CellValue::Text("Descripción"));
}

// With Confirm at 1 the replace question is asked once. Only Yes overwrites and opens the file; No
// and Cancel end the export without asking for another name. With Confirm at 0 the file is
// replaced without a question.
TEST(ExcelExport, AnExistingFileIsReplacedOnlyWhenTheUserSaysSo) {
  struct Case {
    int16_t confirm;
    std::vector<ReplaceAnswer> answers;
    bool replaced;
    int questions;
  } cases[] = {
      {1, {ReplaceAnswer::Yes}, true, 1},
      {1, {ReplaceAnswer::No}, false, 1},
      {1, {ReplaceAnswer::Cancel}, false, 1},
      {0, {}, true, 0},
  };
  for (const Case& c : cases) {
    Export e;
    e.t->core.prefs[CoreSettings::Confirm] = c.confirm;
    tramanta::test::WriteFileBytes(e.target.toStdString(), "previous");
    e.dialogs->names = {e.target};
    e.dialogs->answers = {c.answers.begin(), c.answers.end()};
    e.run();
    EXPECT_EQ(e.dialogs->replaceQuestions, c.questions);
    EXPECT_EQ(e.bytes() != "previous", c.replaced);
    EXPECT_EQ(e.t.opened(c.replaced ? 1 : 0).size(), c.replaced ? 1u : 0u);
    EXPECT_EQ(e.dialogs->shown.size(), 1u);  // No does not ask for another name
    EXPECT_TRUE(e.t.boxes->messages.empty());
  }
}

// No names are scripted, so the dialog returns none. Nothing is written or opened and no message
// appears, yet Reports still goes up.
TEST(ExcelExport, ACancelledDialogEndsQuietlyButCounts) {
  Export e;
  e.run();
  EXPECT_EQ(e.t->core.counters.Reports, 1);
  EXPECT_TRUE(e.t.boxes->messages.empty());
  EXPECT_TRUE(e.t.opened(0).empty());
}

// A missing template is named; any other failure (here a template that is no workbook) keeps the
// message about an open workbook. Either way the target stays as it was.
TEST(ExcelExport, AFailureLeavesTheTargetAsItWasAndSaysSo) {
  // Both cases must show exactly one "Mensaje" box and leave the target's "previous" bytes
  // untouched.
  for (const bool missing : {true, false}) {
    Export e;
    tramanta::test::WriteFileBytes(e.target.toStdString(), "previous");
    const std::string templateFile = e.t.installFolder().toStdString() + "/Reporte7.xlsx";
    if (missing) std::filesystem::remove(templateFile);
    else tramanta::test::WriteFileBytes(templateFile, "no workbook");
    e.dialogs->names = {e.target};
    e.run();
    ASSERT_EQ(e.t.boxes->messages.size(), 1u) << missing;
    EXPECT_EQ(e.t.boxes->messages[0].text,
              missing ? QStringLiteral("Error al crear el reporte.\r\nNo se encuentra la plantilla del reporte:\r\n") +
                            QDir::toNativeSeparators(QString::fromStdString(templateFile))
                      : QStringLiteral("Error al crear el reporte.\r\nAseg\u00farese que el archivo Excel no se encuentra abierto."));
    EXPECT_EQ(e.t.boxes->messages[0].title, "Mensaje");
    EXPECT_EQ(e.bytes(), "previous");
    EXPECT_TRUE(e.t.opened(0).empty());
  }
}
