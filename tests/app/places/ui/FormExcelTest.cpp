/*
 * Tests the Excel import window, whose two tabs import rows by postal code or by coordinates. The
 * fixture installs fake file dialogs before the form is built and writes postal code data to the
 * data folder. pick writes a workbook and queues its name as the dialog's answer. Each import
 * counts processed, found and not-found rows, adds the found rows as places in the tab's swatch
 * colour, and lists rows whose postal code was not found.
 */
#include "app/places/ui/FormExcel.h"

#include <gtest/gtest.h>

#include <QTest>

#include "app/context/App.h"
#include "tests/app/core/CoreTestSupport.h"
#include "tests/app/places/PlacesSheets.h"
#include "tests/app/places/RouteFileFixtures.h"
#include "tests/app/places/ui/WindowShot.h"
#include "tests/app/vehicles/FakeFileDialogs.h"

using platform::excel::CellValue;

namespace {

CellValue T(std::string s) { return CellValue::Text(std::move(s)); }
CellValue N(double v) { return CellValue::Number(v); }

struct Window {
  coretest::TestApp t;
  placestest::RecordingHost host;
  vehtest::FakeFileDialogs* dialogs = nullptr;
  std::unique_ptr<FormExcel> form;
  std::filesystem::path book = t.dir / "clientes.xlsx";

  // The fake dialogs must be in the app before FormExcel is built. The raw pointer stays usable
  // because the app keeps the object.
  Window() {
    auto d = std::make_unique<vehtest::FakeFileDialogs>();
    dialogs = d.get();
    t->dialogs = std::move(d);
    placestest::WriteZipCodes(*t, t.dataFolder().toStdString());
    form = std::make_unique<FormExcel>(*t, host);
    form->show();
    QApplication::setActiveWindow(form.get());
  }
  // The queued name is what the next open dialog returns; with no name queued the dialog counts as
  // cancelled.
  void pick(const placestest::SheetRows& rows) {
    placestest::WriteSheet(book, rows);
    dialogs->names = {QString::fromStdString(book.string())};
  }
  MyLocations::PlacesList& places() { return t->places.locations; }
};

}  // namespace

TEST(FormExcel, PostalCodesAreImportedAndTheMissingOnesListed) {
  Window w;
  EXPECT_EQ(w.form->windowTitle(), "Importar Archivo Excel");
  EXPECT_EQ(w.form->Tabs->currentIndex(), 0);
  EXPECT_EQ(w.form->Tabs->tabText(0), QStringLiteral(" C\u00f3digos Postales"));
  EXPECT_EQ(w.form->Tabs->tabText(1), "Coordenadas");
  EXPECT_EQ(w.form->LblSearched->text(), "Procesados: 0");
  EXPECT_FALSE(w.form->TxtPath->isEnabled());
  placestest::SaveShot(*w.form, "FormExcel.png");

  // The header row is processed too. That makes four rows: two found (44100 given as a number,
  // 64000 as text) and two not found (the header and 99999).
  w.pick({{T("Nombre"), T("C\u00f3digo Postal"), T("Comentarios")},
          {T("Cliente A"), N(44100), T("bodega")},
          {T("Cliente B"), N(99999)},
          {T("Cliente C"), T("64000"), T("norte")}});
  QTest::mouseClick(w.form->BtnLocate, Qt::LeftButton);
  ASSERT_EQ(w.dialogs->shown.size(), 1u);
  const auto& spec = w.dialogs->shown[0].spec;
  EXPECT_FALSE(w.dialogs->shown[0].save);
  EXPECT_EQ(spec.defaultExt, "xls");
  EXPECT_EQ(spec.filter, "Archivo Excel (*.xls, *.xlsx)|*.xls;*.xlsx");
  EXPECT_EQ(spec.title, "Abrir archivo Excel...");
  EXPECT_EQ(w.form->TxtPath->text().toStdString(), w.book.string());
  EXPECT_EQ(w.form->LblSearched->text(), "Procesados: 4");
  EXPECT_EQ(w.form->LblFound->text(), "Encontrados: 2");
  EXPECT_EQ(w.form->LblNotFound->text(), "No encontrados: 2");
  EXPECT_EQ(w.form->LblDone->text(), QStringLiteral("2 puntos han sido importados con \u00e9xito."));
  ASSERT_EQ(w.form->ListZIP->count(), 2);
  // Each missing row is listed as its code, three spaces, then the first column's header and that
  // row's value in it.
  EXPECT_EQ(w.form->ListZIP->item(0)->text(), QStringLiteral("C\u00f3digo Postal   (Nombre: Nombre)"));
  EXPECT_EQ(w.form->ListZIP->item(1)->text(), "99999   (Nombre: Cliente B)");
  ASSERT_EQ(w.places().Count(), 2);
  // Cliente A takes place 1, so Cliente C is place 2, in the postal codes tab's default swatch
  // colour.
  EXPECT_EQ(w.places().SavedLocations[2].Name, "Cliente C");
  EXPECT_EQ(w.places().SavedLocations[2].Color, ExcelImport::kSystemSwatchColour);
  EXPECT_TRUE(w.form->isVisible());  // open for another import
  EXPECT_EQ(w.form->focusWidget(), w.form->TextTemp);
  placestest::SaveShot(*w.form, "FormExcelImported.png");

  // A second import starts a new list.
  w.pick({{T("Otro"), N(1)}});
  QTest::mouseClick(w.form->BtnLocate, Qt::LeftButton);
  ASSERT_EQ(w.form->ListZIP->count(), 1);
  EXPECT_EQ(w.form->LblDone->text(), QStringLiteral("0 puntos han sido importados con \u00e9xito."));
  EXPECT_EQ(w.form->LblFound->text(), "Encontrados: 2");  // untouched by the second import
}

TEST(FormExcel, CoordinatesTakeThePickedColour) {
  Window w;
  w.form->Tabs->setCurrentIndex(1);
  w.form->chooseColour = [] { return std::optional<QColor>(QColor(255, 0, 0)); };
  // Clicking the swatch's label asks for a colour. Red is stored as "255", and only for tab 1.
  QTest::mouseClick(w.form->LabelColor2, Qt::LeftButton);
  EXPECT_EQ(w.form->SwatchColour(1), "255");
  EXPECT_EQ(w.form->SwatchColour(0), ExcelImport::kSystemSwatchColour);
  EXPECT_EQ(w.form->ImgColor2->palette().color(QPalette::Window), QColor(255, 0, 0));
  w.form->chooseColour = [] { return std::optional<QColor>(); };  // cancelled: nothing changes
  QTest::mouseClick(w.form->ImgColor2, Qt::LeftButton);
  EXPECT_EQ(w.form->SwatchColour(1), "255");

  // The first row, 99.13 and -19.43, is stored with longitude -99.13, as with typed coordinates.
  // The second row's zero longitude counts as not found.
  w.pick({{T("Sur"), N(99.13), N(-19.43), T("comentario")}, {T("Cero"), N(0), N(19)}});
  QTest::mouseClick(w.form->BtnLocate2, Qt::LeftButton);
  // The coordinates tab proposes xlsx, while the postal codes tab proposes xls.
  EXPECT_EQ(w.dialogs->shown[0].spec.defaultExt, "xlsx");
  EXPECT_EQ(w.form->LblSearched2->text(), "Procesados: 2");
  EXPECT_EQ(w.form->LblFound2->text(), "Encontrados: 1");
  EXPECT_EQ(w.form->LblNotFound2->text(), "No encontrados: 1");
  ASSERT_EQ(w.places().Count(), 1);
  EXPECT_EQ(w.places().SavedLocations[1].Color, "255");
  EXPECT_FLOAT_EQ(w.places().SavedLocations[1].Lon, -99.13f);
  placestest::SaveShot(*w.form, "FormExcelCoordinates.png");
}

TEST(FormExcel, AFailedImportSaysSoAndACancelledDialogDoesNothing) {
  Window w;
  QTest::mouseClick(w.form->BtnLocate2, Qt::LeftButton);  // no name: cancelled
  EXPECT_TRUE(w.form->TxtPath2->text().isEmpty());
  // A cancelled dialog never locks the host, so no import runs.
  EXPECT_FALSE(w.host.Called("Lock"));

  tramanta::test::WriteFileBytes(w.book, "esto no es un libro");
  w.dialogs->names = {QString::fromStdString(w.book.string())};
  QTest::mouseClick(w.form->BtnLocate2, Qt::LeftButton);
  EXPECT_EQ(w.form->LblDone2->text(), QString::fromUtf8(ExcelImport::kImportFailedText));
  // A file that is not a workbook still unlocks the host and puts the failure text in the tab's
  // result label.
  EXPECT_TRUE(w.host.Called("Unlock"));
  EXPECT_EQ(w.places().Count(), 0);
}

TEST(FormExcel, EscapeClosesAndFocusesTheMap) {
  Window w;
  QTest::keyClick(w.form.get(), Qt::Key_Escape);
  EXPECT_FALSE(w.form->isVisible());
  EXPECT_TRUE(w.host.Called("FocusMap"));
}
