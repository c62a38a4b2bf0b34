// The layout rules of the frame and of every section, read from the document's pages.
#include <QDate>
#include <cmath>
#include <optional>

#include "app/reports/pdf/PdfNom.h"
#include "app/reports/pdf/PdfPictures.h"
#include "app/reports/pdf/PdfSummary.h"
#include "app/reports/pdf/PdfTables.h"
#include "app/reports/pdf/PdfVehicle.h"
#include "tests/app/reports/pdf/PdfTestSupport.h"

using namespace PdfReports;
using namespace pdftest;

namespace {

// Fixture that fills the route directly and calls one section builder at a time, reading positions
// back from the document.
class Sections : public PdfFixture {
 protected:
  RouteResult& r() { return app.route.result; }
  // An itinerary: the origin, n items of the given type, the destination.
  void Itinerary(int n, int type = ItemRoad) {
    // Index 0 stays a blank entry. The n points follow the origin at kilometres 1 to n, and the
    // destination is at n + 1.
    r().Itinerary = {DirectionItem{}, Item(ItemOrigin, "Origen en Guadalajara")};
    for (int i = 1; i <= n; ++i) r().Itinerary.push_back(Item(type, "Punto " + std::to_string(i), i));
    r().Itinerary.push_back(Item(ItemDestination, "Destino en Monterrey", n + 1));
  }
  // Each stop array starts with a blank entry so stop i's data sits at index i, matching its
  // StopIndex. Stops are inserted before the destination, and their names keep the leading blank,
  // which the layout writes as stored.
  void Stops(int n) {
    Itinerary(0);
    r().StopNames = {""};
    r().StopComments = {""};
    r().StopStayMinutes = {0};
    r().StopLoads = {0};
    r().StopUnloads = {0};
    for (int i = 1; i <= n; ++i) {
      DirectionItem s = Item(ItemStop, "Parada en P" + std::to_string(i));
      s.StopIndex = i;
      r().Itinerary.insert(r().Itinerary.end() - 1, s);
      r().StopNames.push_back(" P" + std::to_string(i));
      r().StopComments.push_back("");
      r().StopStayMinutes.push_back(30);
      r().StopLoads.push_back(i);
      r().StopUnloads.push_back(0);
    }
  }
  // The y of every text equal to text on a page.
  std::vector<double> Ys(int page, const std::string& text) {
    // Unlike Find, collects every match on the page, in the document's order.
    std::vector<double> ys;
    for (const PlacedText& p : Texts(page))
      if (p.text == text) ys.push_back(p.y);
    return ys;
  }
};

}  // namespace

// Halves go to the even neighbour, so 12.5 and 8.5 round down and 263.5 rounds up to 264; other
// values go to the nearest whole number.
TEST_F(Sections, PositionsAreWholeMillimetresHalvesToEven) {
  const std::pair<double, int> cases[] = {{12.5, 12}, {8.5, 8}, {262.5, 262}, {263.5, 264}, {7.2, 7}, {6.7, 7}};
  for (const auto& [in, out] : cases) EXPECT_EQ(WholeMm(in), out) << in;
}

// The Config13 setting supplies the company name. Page 1 is framed with its header flag at 1 and
// page 2 with 0, so only page 1 carries the name and logo, while both get the page number and the
// date footer.
TEST_F(Sections, FrameHeaderOnSectionPagesFooterOnEveryPage) {
  app.settings.SaveSetting(QStringLiteral("Tramanta Mexico"), QStringLiteral("Config"), QStringLiteral("Config13"),
                           QStringLiteral("Transportes del Norte"));
  // A logo of 100 x 20 mm (at 72 pixels per inch).
  ScriptedHost::Plain(283, 57, Qt::red).save(t.dataFolder() + QStringLiteral("/31806.stp"), "PNG");
  doc.AddPage(1);
  PdfPageFrame(c, 1, 1);
  doc.AddPage(2);
  PdfPageFrame(c, 2, 0);
  const PlacedText name = Find(1, "Transportes del Norte");
  EXPECT_NEAR(name.x, 199.9, 0.01);
  EXPECT_EQ(name.y, 292);
  EXPECT_EQ(name.size, 9);
#ifdef TRAMANTA_REPORT_FONT
  // Checked only when the fixture copied the report font into the install folder.
  EXPECT_EQ(name.font, 15);
#endif
  // 283 x 57 pixels at 72 per inch is about 100 x 20 mm, inside the logo box. It is therefore
  // drawn at the plain 35 per cent, with its right edge at 199.
  const auto images = Images(1);
  ASSERT_FALSE(images.empty());
  EXPECT_NEAR(images[0].scale, 35, 1e-9);
  EXPECT_NEAR(images[0].x + images[0].width, 199, 0.01);
  EXPECT_EQ(images[0].y, 285);
  const QDate d = QDate::currentDate();
  for (int page : {1, 2}) {
    EXPECT_EQ(Find(page, "P\u00e1gina: " + std::to_string(page)).y, 12);
    const PlacedText date = Find(page, "Fecha: " + std::to_string(d.day()) + " / " + std::to_string(d.month()) +
                                           " / " + std::to_string(d.year()));
    EXPECT_EQ(date.x, 176);
    EXPECT_EQ(date.y, 8);
  }
  EXPECT_FALSE(Has(2, "Transportes del Norte"));
  EXPECT_TRUE(Images(2).empty());  // no company logo, and no product logo installed
  EXPECT_EQ(Find(2, "Reporte generado con el software Tramanta          Tramanta y colaboradores          "
                    "tramanta.example").font, 9);
}

// The box is 217 x 34 mm, and the drawn logo is at most its 35 per cent, 75.95 x 11.9. A 400 x 50
// logo is bound by width: 217 / 400 x 35 = 18.9875, drawn 75.95 wide, so its left edge is 199 -
// 75.95 = 123.05. A 100 x 80 logo is bound by height: 34 / 80 x 35 = 14.875. A 434 x 136 logo
// halves to 217 x 68, then halves again for the height, giving 35 / 4 = 8.75.
TEST_F(Sections, CompanyLogoIsShrunkToItsBoxThenDrawnAtThirtyFivePerCent) {
  struct Case {
    double w, h, scale, left;
  } cases[] = {{100, 20, 35, 164},           {400, 50, 18.9875, 123.05}, {100, 80, 14.875, 184.125},
               {217, 34, 35, 123.05},         // the box itself
               {434, 136, 8.75, 161.025}};    // wide and tall: the height bounds it after the width
  int page = 0;
  for (const Case& k : cases) {
    // Pixels come from millimetres at 72 per inch and are rounded, which is why the checks allow a
    // few tenths.
    ScriptedHost::Plain(int(std::lround(k.w * 72 / 25.4)), int(std::lround(k.h * 72 / 25.4)), Qt::red)
        .save(t.dataFolder() + QStringLiteral("/31806.stp"), "PNG");
    doc.AddPage(++page);
    PdfPageFrame(c, page, 1);
    const auto images = Images(page);
    ASSERT_EQ(images.size(), 1u);
    EXPECT_NEAR(images[0].scale, k.scale, 0.2) << k.w;
    EXPECT_NEAR(images[0].x, k.left, 0.3) << k.w;
    EXPECT_LE(images[0].width, 75.95 + 0.01);
    EXPECT_LE(images[0].height, 11.9 + 0.05);
  }
}

// 98 points make 100 rows. The header sits at 269 and rows fall 6 mm each from 263, so row 40 is
// at 263 - 39 x 6 = 29. Continuation pages start at 288, putting row 84 at 288 - 43 x 6 = 30. Rows
// 85 to 100 go to page 3, so page comes back as 3.
TEST_F(Sections, ItineraryRunsFortyRowsThenFortyFourPerPage) {
  Itinerary(98);  // 100 items
  NewPage(1);
  int page = 1;
  PdfItinerarySection(c, 7, 269, page);
  EXPECT_EQ(page, 3);
  EXPECT_EQ(Find(1, "Distancia").y, 269);
  EXPECT_EQ(Find(1, "1").y, 263);
  EXPECT_EQ(Find(1, "40").y, 29);
  EXPECT_FALSE(Has(1, "41"));
  EXPECT_EQ(Find(2, "41").y, 288);
  EXPECT_EQ(Find(2, "84").y, 30);
  EXPECT_EQ(Find(3, "85").y, 288);
  EXPECT_TRUE(Has(3, "100"));
  // Continuation pages: the footer and the rows, no header row, no title, no company name.
  EXPECT_FALSE(Has(2, "Distancia"));
  EXPECT_TRUE(Has(2, "P\u00e1gina: 2"));
  EXPECT_EQ(Images(2).size(), 44u);  // one icon a row
  // Each icon is 32 pixels at 72 per inch, drawn at 30 per cent.
  EXPECT_NEAR(Images(2)[0].width, 32 * 25.4 / 72 * 0.3, 1e-9);
}

// Starting at 31 puts the first row at 25, and a row landing exactly on 25 already moves to page 2
// at 288.
TEST_F(Sections, ARowLoweredExactlyToTheThresholdStartsANewPage) {
  Itinerary(0);
  NewPage(1);
  int page = 1;
  PdfItinerarySection(c, 7, 31, page);  // the first row would be at 25
  EXPECT_EQ(page, 2);
  EXPECT_EQ(Find(2, "1").y, 288);
  // Index 1 is the origin row; its 90 characters are cut to 70 plus the ellipsis.
  r().Itinerary[1].Instruction = std::string(90, 'i');
  Restart();
  page = 1;
  PdfItinerarySection(c, 7, 269, page);
  EXPECT_TRUE(Has(1, std::string(70, 'i') + "\u2026"));
}

// A text cut short on its row, by the 70 characters or by the column's width, ends in an
// ellipsis and stays left of the distance column; a text that fits is written whole.
TEST_F(Sections, AnItemTextCutShortEndsInAnEllipsis) {
  const std::string street = "Calle en Av. Jes\u00fas G\u00f3mez Portugal (Margaritas), Zapopan";
  const std::string longName = "Contin\u00fae por Av. Jes\u00fas G\u00f3mez Portugal (Margaritas), Col. Jardines "
                               "del Valle, Zapopan, Jalisco";
  const QString first70 = QString::fromStdString(longName).first(70);
  ASSERT_GT(QString::fromStdString(longName).size(), 70);
  // The 70-character cut plus the mark fits the 97.5 mm column, so this case is cut by count
  // rather than by width.
  ASSERT_LE(doc.TextWidth(kHelveticaBold, 7, first70 + QStringLiteral("\u2026")), 97.5);  // cut by the count
  const QString wide = QString(60, QLatin1Char('W'));  // under 70 characters, wider than the column
  struct Case {
    std::string text;
    std::string written;  // empty: cut to the column, ending in the ellipsis
  } cases[] = {
      {street, street},
      {longName, first70.trimmed().toStdString() + "\u2026"},  // "...Jardines del" and the mark
      {wide.toStdString(), ""},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.text);
    Itinerary(0);
    r().Itinerary[1].Instruction = k.text;
    Restart();
    int page = 1;
    PdfItinerarySection(c, 7, 269, page);
    std::optional<PlacedText> row;  // the instruction: 15 mm right of the row's number
    for (const PlacedText& p : Texts(1))
      if (std::abs(p.x - 22) < 0.6 && std::abs(p.y - 263) < 0.6) row = p;
    ASSERT_TRUE(row);
    const QString text = QString::fromStdString(row->text);
    if (!k.written.empty()) {
      EXPECT_EQ(row->text, k.written);
    } else {
      // In the width case the text written is whatever prefix of the W string fits, followed by
      // the mark.
      EXPECT_TRUE(text.endsWith(QStringLiteral("\u2026")) && wide.startsWith(text.chopped(1))) << row->text;
    }
    EXPECT_LE(doc.TextWidth(kHelveticaBold, 7, text), 97.5);
  }
}

// With no booths, the notice is written at 249 in size 15 and no row number appears.
TEST_F(Sections, TollsListBoothsOnlyNumberedOnTheirOwnOrANotice) {
  Itinerary(0);
  NewPage(1);
  int page = 1;
  PdfTollsSection(c, 7, 269, page);
  EXPECT_EQ(page, 1);
  const PlacedText notice = Find(1, "No existen casetas de cobro en esta ruta.");
  EXPECT_EQ(notice.y, 249);
  EXPECT_EQ(notice.size, 15);
  EXPECT_FALSE(Has(1, "1"));

  Itinerary(45, ItemTollBooth);
  // Index 3 is "Punto 2" (index 0 is blank, 1 is the origin), now a road. Index 5, "Punto 4",
  // becomes a plain booth with empty info. So 44 of 45 items are listed, numbered by listed booth
  // only: Punto 1 is row 1, Punto 3 row 2 and Punto 4 row 3. Rows 41 to 44 go to page 2.
  r().Itinerary[3].ItemType = ItemRoad;        // not listed
  r().Itinerary[5].ItemType = ItemTollBoothPlain;  // listed like the others
  r().Itinerary[5].Info = "";
  Restart();
  page = 1;
  PdfTollsSection(c, 7, 269, page);
  EXPECT_EQ(page, 2);
  EXPECT_EQ(Find(1, "Punto 1").y, 263);
  EXPECT_EQ(Find(1, "2").y, 257);
  EXPECT_EQ(Find(1, "Punto 4").y, 251);  // row 3: the third listed booth
  EXPECT_EQ(Find(1, "40").y, 29);
  EXPECT_EQ(Find(2, "41").y, 288);
  EXPECT_TRUE(Has(2, "44"));
  EXPECT_FALSE(Has(2, "45"));
  EXPECT_FALSE(Has(1, "Costo") && Has(2, "Costo"));
}

// Blocks fall 35 mm each, so with no stops the origin is at 269 and the destination at 234. With
// six stops, the origin and stops 1 to 6 fill page 1, stop 6 sitting at 269 - 6 x 35 = 59. The
// destination then opens page 2 at 288.
TEST_F(Sections, StopsDrawABlockPerTripPointSevenToAPage) {
  Stops(0);
  NewPage(1);
  int page = 1;
  PdfStopsSection(c, 7, 269, page);
  EXPECT_EQ(page, 1);
  EXPECT_EQ(Find(1, "Origen").y, 269);
  EXPECT_EQ(Find(1, "Destino").y, 234);

  Stops(6);
  Restart();
  page = 1;
  PdfStopsSection(c, 7, 269, page);
  EXPECT_EQ(page, 2);
  EXPECT_EQ(Find(1, "Parada #5").y, 94);
  EXPECT_EQ(Find(1, "Parada #6").y, 59);
  EXPECT_EQ(Find(2, "Destino").y, 288);
  EXPECT_EQ(Find(1, "Parada #2").x, 12);
  EXPECT_EQ(Find(1, " P2").x, 33);  // a stop's name as stored
}

// Itinerary index 2 is the single stop. Its comment is 60 y's, a blank and 2000 z's, far more than
// the box holds. The origin name has blanks around it and is expected trimmed.
TEST_F(Sections, StopsShowGrossWeightAndKeepALongCommentInsideItsBox) {
  Stops(1);
  r().Vehicle.T[2] = 500;
  r().Vehicle.T[40] = 7500;
  r().Vehicle.T[42] = 9;
  r().Itinerary[2].Load = 12;
  r().StopComments[1] = std::string(60, 'y') + " " + std::string(2000, 'z');
  r().OriginName = "  Guadalajara  ";
  NewPage(1);
  int page = 1;
  PdfStopsSection(c, 7, 269, page);
  EXPECT_TRUE(Has(1, "13.5 Toneladas"));
  EXPECT_TRUE(Has(1, "7.5 Toneladas"));   // the empty weight at the origin
  EXPECT_TRUE(Has(1, "12 Tarimas"));
  EXPECT_TRUE(Has(1, "1 Tarimas"));       // loaded at the stop
  EXPECT_TRUE(Has(1, "Guadalajara"));
  // The cut comment must wrap to lines no wider than 139 mm and end in "..." after the cut.
  for (const PlacedText& p : Texts(1)) {
    if (p.text.find("zzz") == std::string::npos) continue;
    const QString text = QString::fromStdString(p.text);
    const int lines = int(text.count(QLatin1Char('\n'))) + 1;
    EXPECT_LE(lines * doc.LineHeight(6, 7), 23.0);  // the box is 23 mm high
    for (const QString& line : text.split(QLatin1Char('\n'))) EXPECT_LE(doc.TextWidth(6, 7, line), 139.0);
    EXPECT_TRUE(text.endsWith(QStringLiteral("...")));
  }
}

// The y handed back drops 4 mm for each listed stop: 158 with none and 158 - 9 x 4 = 122 with
// nine. With twelve, only nine are listed, and a "      ..." line takes 4 mm more, giving 118.
TEST_F(Sections, SummaryLeavesYBelowItsBlocksAndListsAtMostNineStops) {
  const std::pair<int, double> cases[] = {{0, 158}, {9, 122}, {12, 118}};
  for (const auto& [stops, left] : cases) {
    Stops(stops);
    Restart();
    double y = 269;
    PdfSummarySection(c, 7, y, 1);
    EXPECT_EQ(y, left) << stops;
    EXPECT_EQ(Has(1, "      ..."), stops > 9) << stops;
  }
  EXPECT_TRUE(Has(1, "9.   Parada en P9"));
  EXPECT_FALSE(Has(1, "10.   Parada en P10"));
  EXPECT_EQ(Find(1, "B.   Destino en Monterrey").y, 269 - 6 - 4 - 40);
}

// The cost per km is 812.5 / 100 = 8.125, written "$ 8.12". The vehicle name loses its outer
// blanks. Its first 20 characters, "Kenworth T800 de la ", drop their trailing blank before the
// mark. "Distancia Total" follows the x given, 10.
TEST_F(Sections, SummaryCostPerKmOptionsAndVehicle) {
  Stops(0);
  r().TotalKm = 100;
  r().CostTotal = 812.5;
  r().Options[OptAvoidTolls] = 1;
  r().Options[OptAvoidFerries] = 0;
  r().Options[OptNomOptimisation] = 2;
  r().Options[OptSpeedStep] = 3;
  r().Vehicle.name = "  Kenworth T800 de la flota norte  ";
  r().Vehicle.T[36] = 5;
  r().Vehicle.T[43] = 12;
  NewPage(1);
  double y = 269;
  PdfSummarySection(c, 10, y, 1);
  EXPECT_EQ(Find(1, "$ 8.12").x, 168);
  EXPECT_EQ(Find(1, "Costo por Km").y, 269 - 22 - 42);
  EXPECT_EQ(Find(1, "S\u00ed").x, 107);
  EXPECT_TRUE(Has(1, "No"));
  EXPECT_TRUE(Has(1, "Media"));
  EXPECT_EQ(Find(1, "Kenworth T800 de la\u2026").x, 160);  // trimmed, 20 characters and the mark
  EXPECT_TRUE(Has(1, "Tractocami\u00f3n Articulado"));
  EXPECT_TRUE(Has(1, "5"));
  EXPECT_EQ(Find(1, "Paradas Total").x, 7);  // the lower row does not move with x
  EXPECT_EQ(Find(1, "Distancia Total").x, 10);
  // No configuration without the class marker.
  const double configY = Find(1, "Configuraci\u00f3n").y;
  for (const PlacedText& p : Texts(1)) EXPECT_FALSE(p.x == 160 && p.y == configY && !p.text.empty()) << p.text;
  // The class picture at half size under the vehicle block.
  bool picture = false;
  for (const PlacedImage& i : Images(1)) picture |= i.x == 160 && i.scale == 50;
  EXPECT_TRUE(picture);
}

// Every class row returns the longest class name. It must be written whole in a smaller size, at
// least 5, and end left of 200 in both the route and the quote summary, while the vehicle name
// keeps size 7 and is cut to 20 characters instead.
TEST_F(Sections, TheVehicleBlockStaysInsideTheRightMargin) {
  Stops(0);
  host.longType = "Tactocami\u00f3n Semiremolque Remolque";  // the longest class name
  r().Vehicle.name = "Doble T3-S2-R4 Sonora Norte";
  r().Vehicle.T[43] = 20;
  const double margin = 200;  // where the route's rule ends
  for (int quote : {0, 1}) {
    Restart();
    double y = 269;
    if (quote) PdfQuoteSummarySection(c, 7, y, 1, 10, 1);
    else PdfSummarySection(c, 7, y, 1);
    bool type = false;
    for (const PlacedText& p : Texts(1)) {
      if (p.x < 135 || p.y < 50 || p.y > 240 || p.text.empty()) continue;  // the blocks, not the frame
      EXPECT_LE(p.x + doc.TextWidth(6, p.size, QString::fromStdString(p.text)), margin) << p.text;
      if (p.text == host.longType) {
        type = true;
        EXPECT_GE(p.size, 5);
      }
    }
    EXPECT_TRUE(type) << "the whole class name, smaller";
    EXPECT_EQ(Find(1, "Doble T3-S2-R4 Sonor\u2026").size, 7);  // 20 characters and the mark, unshrunk
  }
}

// The vehicle's name in "ID Nombre": its first 20 characters, and a name cut short ends in "…".
TEST_F(Sections, TheVehicleNameCutShortEndsInAnEllipsis) {
  // Names are trimmed first and then cut to 20 characters. For "Tractocamión Núm. 7 Ñandú" the
  // first 20 are "Tractocamión Núm. 7 ", and the trailing blank is dropped before the mark.
  Stops(0);
  const struct {
    const char* name;
    const char* shown;
  } cases[] = {
      {"Full T3-S2-R4 Mexicana", "Full T3-S2-R4 Mexica\u2026"},
      {"Exactamente veinte c", "Exactamente veinte c"},              // 20 characters: whole
      {"  Cami\u00f3n 07  ", "Cami\u00f3n 07"},                      // trimmed, not cut
      // No blank before the mark.
      {"Tractocami\u00f3n N\u00fam. 7 \u00d1and\u00fa", "Tractocami\u00f3n N\u00fam. 7\u2026"},
  };
  for (const auto& k : cases) {
    Restart();
    r().Vehicle.name = k.name;
    double y = 269;
    PdfSummarySection(c, 7, y, 1);
    const double nameY = Find(1, "ID Nombre").y;
    std::string shown;
    for (const PlacedText& p : Texts(1))
      if (p.x == 160 && p.y == nameY) shown = p.text;
    EXPECT_EQ(shown, k.shown) << k.name;
  }
}

// A route of 0 km gives "N/D" whatever the cost. Otherwise the text has two decimals and thousands
// separators, so 1234567 / 1 gives "$ 1,234,567.00".
TEST_F(Sections, CostPerKmOfARouteWithoutLengthIsNotAvailable) {
  EXPECT_EQ(CostPerKmText(812.5, 0), "N/D");
  EXPECT_EQ(CostPerKmText(0, 0), "N/D");
  EXPECT_EQ(CostPerKmText(812.5, 100), "$ 8.12");
  EXPECT_EQ(CostPerKmText(1234567.0, 1), "$ 1,234,567.00");
}

// QuoteFor adds the percentage as a service: 10 per cent of 12000 is 1200, for a total of 13200.
// With the detail on, the cost per km comes from the total, 13200 / 400 = 33, and the y handed
// back falls from 259 to 150.
TEST_F(Sections, QuoteAmountsAndItsSummaryLayout) {
  const QuoteAmounts q = QuoteFor(12000, 10);
  EXPECT_DOUBLE_EQ(q.service, 1200);
  EXPECT_DOUBLE_EQ(q.total, 13200);
  Stops(0);
  r().CostTotal = 12000;
  r().TotalKm = 400;
  NewPage(1);
  double y = 259;
  PdfQuoteSummarySection(c, 7, y, 1, 10, 1);
  EXPECT_EQ(y, 150);
  EXPECT_EQ(Find(1, "$ 13,200.00").y, 238);
  EXPECT_EQ(Find(1, "$ 1,200.00").y, 238 - 41);
  EXPECT_EQ(Find(1, "$ 33.00").y, 238 - 46);
  EXPECT_EQ(Find(1, "Paradas Total").y, 181);
  // Without the detail the cost per km stands under the total.
  Restart();
  y = 259;
  // With 0 in place of 10 and the detail off, the total is the plain cost and no service line is
  // written.
  PdfQuoteSummarySection(c, 7, y, 1, 0, 0);
  EXPECT_EQ(Find(1, "Costo por Km").y, 238 - 5);
  EXPECT_TRUE(Has(1, "$ 12,000.00"));
  EXPECT_FALSE(Has(1, "Servicio"));
  // Seven stops are listed; from eight on the list ends in "      ...".
  for (int stops : {7, 8, 9}) {
    Stops(stops);
    Restart();
    y = 259;
    PdfQuoteSummarySection(c, 7, y, 1, 0, 1);
    // Seven stops take y to 122, while eight or nine give 118: seven stops listed plus the
    // ellipsis line.
    EXPECT_EQ(y, stops == 7 ? 122 : 118) << stops;
    EXPECT_EQ(Has(1, "      ..."), stops >= 8);
  }
}

// The section's own texts are counted after the frame's, 94 of them. The nine group titles must
// sit at fixed heights whatever the values, checked first with an all-zero vehicle and then with
// values set.
TEST_F(Sections, VehiclePageHasTheSameLayoutForEveryVehicle) {
  NewPage(1);
  const size_t frame = Texts(1).size();
  PdfVehicleSection(c, 7, 269, 1);
  const auto texts = Texts(1);
  EXPECT_EQ(texts.size() - frame, 94u);
  const double tops[] = {269, 218, 187, 168, 149, 126, 95, 72, 41};
  const char* titles[] = {"Informaci\u00f3n general", "Combustible", "Depreciaci\u00f3n",
                          "Mantenimiento preventivo", "Neum\u00e1ticos", "Chofer", "Descansos",
                          "Otros costos variables", "Costos fijos mensuales"};
  for (int i = 0; i < 9; ++i) EXPECT_EQ(Find(1, titles[i]).y, tops[i]) << titles[i];
  EXPECT_EQ(Find(1, "Otros costos fijos").y, 20);
  // All zero: every unit text follows a 0.
  for (const char* v : {"0 ejes     ", "0 metros", "0 Kg", "0.00 Kg", "0 Km/L", "0 Litros", "0 Minutos", "0 Horas",
                        "0 %", "$ 0", "0 Kms", "$ 0.00", "0 - 0 - 0", "0 - 0 - 0 Kms", "$0.00 - $0.00 - $0.00",
                        "Toneladas", "Autom\u00f3vil / Camioneta"})
    EXPECT_TRUE(Has(1, v)) << v;
  // The values set show the thousands separator and one decimal, and 7 in slot 42 keeps the unit
  // "Toneladas".
  r().Vehicle.T[40] = 14500;
  r().Vehicle.T[12] = 10;
  r().Vehicle.T[0] = 4.1f;
  r().Vehicle.T[42] = 7;
  Restart();
  PdfVehicleSection(c, 7, 269, 1);
  for (const char* v : {"14,500 Kg", "10 %", "4.1 metros", "Toneladas"}) EXPECT_TRUE(Has(1, v)) << v;
  // A value of 11 in the same slot switches the unit word to "Unidades".
  r().Vehicle.T[42] = 11;
  Restart();
  PdfVehicleSection(c, 7, 269, 1);
  EXPECT_TRUE(Has(1, "Unidades"));
}

// Entry 0 of the list is blank. A 2.0 km section is not listed while a 2.01 km one is, and the one
// with id "0" is not listed either. Rows fall 14 mm from 260, so the sixteenth is at 260 - 15 x 14
// = 50. The seventeenth opens page 2 at 284, without the column heading.
TEST_F(Sections, OfficialSectionsShowLongClassifiedSectionsSixteenToTheFirstPage) {
  auto& s = app.route.NomSections;
  s = {NomSection{}};
  auto add = [&](const std::string& id, double km, const std::string& cls = "A", const std::string& compliance = "") {
    NomSection n;
    n.SectionId = id;
    n.Name = "Tramo " + id;
    n.RouteNumber = "45";
    n.Classification = cls;
    n.Compliance = compliance;
    n.Km = km;
    s.push_back(n);
  };
  NewPage(1);
  int page = 1;
  add("0", 500);
  add("J-1", 2.0);
  PdfNomSegmentsSection(c, 7, 269, page);
  EXPECT_EQ(page, 1);
  EXPECT_TRUE(Has(1, "Nombre Oficial Tramo"));
  EXPECT_FALSE(Has(1, "1.  Tramo J-1"));
  // Nothing listed: a line says so, where the alerts say theirs.
  EXPECT_EQ(Find(1, "No existen tramos oficiales NOM-012 en esta ruta.").y, 251);

  // The compliance text holds two alerts separated by "|", each expected on its own " - " line.
  add("J-2", 2.01, "N/D", "Peso bruto excedido|Largo vehicular excedido");
  for (int i = 3; i <= 18; ++i) add("J-" + std::to_string(i), 1234.5);
  Restart();
  page = 1;
  PdfNomSegmentsSection(c, 7, 269, page);
  EXPECT_EQ(page, 2);
  EXPECT_EQ(Find(1, "1.  Tramo J-2").y, 260);  // line y - 5, text 4 under it
  EXPECT_EQ(Find(1, "16.  Tramo J-17").y, 50);
  EXPECT_EQ(Find(2, "17.  Tramo J-18").y, 284);
  EXPECT_FALSE(Has(2, "Nombre Oficial Tramo"));
  EXPECT_FALSE(Has(1, "No existen tramos oficiales NOM-012 en esta ruta."));
  EXPECT_TRUE(Has(1, "1,234.50"));
  // "N/D" holds a "D": written again in red on top.
  std::vector<int32_t> colours;
  for (const PlacedText& p : Texts(1))
    if (p.text == "N/D") colours.push_back(p.colour);
  EXPECT_EQ(colours, (std::vector<int32_t>{RGB(50, 50, 50), RGB(217, 38, 28)}));
  // One alert a line, each kept inside the 37 mm column and the 14 mm row.
  bool found = false;
  for (const PlacedText& p : Texts(1)) {
    if (p.text.rfind(" - Peso bruto", 0) != 0) continue;
    found = true;
    EXPECT_EQ(p.y, 264);
    EXPECT_EQ(p.colour, RGB(200, 0, 0));
    EXPECT_NE(p.text.find("\n - Largo"), std::string::npos) << p.text;
    const QString text = QString::fromStdString(p.text);
    EXPECT_LE((text.count(QLatin1Char('\n')) + 1) * doc.LineHeight(6, 7), 13.0);
    for (const QString& line : text.split(QLatin1Char('\n'))) EXPECT_LE(doc.TextWidth(6, 7, line), 37.0);
  }
  EXPECT_TRUE(found);
}

// Entry 0 of the alerts is blank, so with no other entry the notice stands at 251. Seventeen
// alerts then lay out like the official sections: 14 mm rows from 260, sixteen on page 1 and the
// seventeenth at 284 on page 2. The route number is written as "Mex-" and the number, then a line
// break.
TEST_F(Sections, AlertsListTheAlertsWindowsRowsOrANotice) {
  NewPage(1);
  int page = 1;
  PdfNomAlertsSection(c, 7, 269, page);
  EXPECT_EQ(page, 1);
  EXPECT_EQ(Find(1, "No existen alertas de conectividad para esta ruta.").y, 251);

  auto& a = app.route.RouteAlerts;
  a = {RouteAlert{}};
  for (int i = 1; i <= 17; ++i) {
    RouteAlert e;
    e.Name = "Tramo " + std::to_string(i);
    e.RouteNumber = "57";
    e.NomClass = i == 1 ? "ET" : "B";
    e.AlertText = i == 1 ? std::string(400, 'w') : "Peso bruto excedido";
    e.GroupKey = "G" + std::to_string(i);
    e.Km = 10;
    a.push_back(e);
  }
  Restart();
  page = 1;
  PdfNomAlertsSection(c, 7, 269, page);
  EXPECT_EQ(page, 2);
  EXPECT_EQ(Find(1, "  1.  Tramo 1").y, 260);
  EXPECT_EQ(Find(1, "  16.  Tramo 16").y, 50);
  EXPECT_EQ(Find(2, "  17.  Tramo 17").y, 284);
  EXPECT_TRUE(Has(1, "Mex-57\n"));
  // A long alert stays inside its 14 mm row.
  for (const PlacedText& p : Texts(1))
    if (p.text.find("www") != std::string::npos) {
      const QString text = QString::fromStdString(p.text);
      EXPECT_LE((text.count(QLatin1Char('\n')) + 1) * doc.LineHeight(6, 7), 13.0);
    }
}

TEST_F(Sections, PicturesAreFramedAndAFailedSaveNeverPlacesAnOldPicture) {
  NewPage(1);
  const size_t before = Images(1).size();
  PdfMapSection(c, 7, 158, 1);
  PdfAltimetrySection(c, 7, 269, 1);
  auto images = Images(1);
  ASSERT_EQ(images.size(), before + 2);
  EXPECT_NEAR(images[before].width, 189.9, 0.1);
  EXPECT_NEAR(images[before].height, 90.8, 0.1);
  EXPECT_NEAR(images[before].y, 150, 1e-9);
  EXPECT_NEAR(images[before + 1].width, 190.2, 0.1);
  EXPECT_NEAR(images[before + 1].x, 7.3, 1e-9);
  EXPECT_TRUE(QFile::exists(t.dataFolder() + QStringLiteral("/31502.bmp")));
  // Next report: the windows draw nothing; the old files must not reappear.
  host.pictures = false;
  Restart();
  PdfMapSection(c, 7, 158, 1);
  PdfAltimetrySection(c, 7, 269, 1);
  EXPECT_EQ(Images(1).size(), before);
  EXPECT_FALSE(QFile::exists(t.dataFolder() + QStringLiteral("/31502.bmp")));
}
