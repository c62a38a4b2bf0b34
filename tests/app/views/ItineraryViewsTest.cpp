// The itinerary window's lists and colours, the item detail's values, and the official sections
// list: which items and sections are listed, how they are numbered, coloured and cut.
#include "app/views/ItineraryViews.h"

#include <gtest/gtest.h>

#include "app/views/SectionList.h"

using namespace ItineraryViews;

namespace {

// Every item gets the same km and time texts, so each test varies only the type, instruction, info
// and load.
DirectionItem Item(int32_t type, const std::string& instruction, const std::string& info = "", double load = 0) {
  DirectionItem d;
  d.ItemType = type;
  d.Instruction = instruction;
  d.Info = info;
  d.Load = load;
  d.KmText = "12.50 Kms";
  d.MinutesText = "00h:15m";
  return d;
}

// Origin, road, booth, stop 1, fuel stop, destination; 1000 kg per unit, 15 t empty, unit code 0.
RouteResult Route() {
  RouteResult r;
  // These two vehicle values drive every weight in the detail. For example, the road item carries
  // 4 units, which at 1000 per unit is 4 t; added to the 15000 empty weight, it gives the 19 t
  // expected below.
  r.Vehicle.T[2] = 1000;
  r.Vehicle.T[40] = 15000;
  // Index 0 is a default item, so the listed positions and the detail indexes start at 1.
  r.Itinerary = {DirectionItem{},
                 Item(ItemOrigin, "Origen", "", 0),
                 Item(ItemRoad, "Méx 15", "N.C.", 4),
                 Item(ItemTollBooth, "Caseta Palmillas", "$ 116.00", 4),
                 Item(ItemStop, "Parada 1", "", 10),
                 Item(ItemFuelStop, "Gasolinera", "Parado 00h:30m", 13),
                 Item(ItemDestination, "Destino", "", 13)};
  // Only the stop item is linked to the per-stop arrays, at element 1. Element 0 of each array is
  // filler.
  r.Itinerary[4].StopIndex = 1;
  r.OriginLoad = 4;
  // Stop 1 stays 90 minutes, which the detail shows as "01h:30m".
  r.StopStayMinutes = {0, 90};
  r.StopLoads = {0, 5};
  r.StopUnloads = {0, 2};
  r.StopComments = {"", "Andén 3"};
  // The toll total feeds the second title of the toll booth mode.
  r.CostTexts[CostTollsText] = "$ 1,116.00";
  return r;
}

}  // namespace

// The fuel stop at 5 is listed only in the full itinerary, not among the stops.
TEST(ItineraryViews, ModesListTheirItemsWithTitles) {
  const RouteResult r = Route();
  EXPECT_EQ(ListedItems(kItinerary, r.Itinerary), (std::vector<int32_t>{1, 2, 3, 4, 5, 6}));
  EXPECT_EQ(ListedItems(kTollBooths, r.Itinerary), (std::vector<int32_t>{3}));
  EXPECT_EQ(ListedItems(kStops, r.Itinerary), (std::vector<int32_t>{1, 4, 6}));
  // A route without booths gives an empty list rather than a failure.
  EXPECT_TRUE(ListedItems(kTollBooths, {DirectionItem{}, Item(ItemOrigin, "o"), Item(ItemDestination, "d")}).empty());
  // The space after the dollar sign is dropped. A text that is not a price, like "Sin tarifa", is
  // kept as it stands.
  EXPECT_EQ(TitlesOf(kTollBooths, r)->title2, "Total:  $1,116.00");
  RouteResult unpriced = r;
  unpriced.CostTexts[CostTollsText] = "Sin tarifa";
  EXPECT_EQ(TitlesOf(kTollBooths, unpriced)->title2, "Total:  Sin tarifa");
  EXPECT_EQ(TitlesOf(kStops, r)->caption, "Paradas de la Ruta");
  // Mode 7 is none of the known modes, so it has no titles.
  EXPECT_FALSE(TitlesOf(7, r).has_value());
}

// A road's Info is coloured only when the whole text is a known class: the lowercase "et", "R",
// "N/D" and an empty text get no colour. A booth's price is green and not bold.
TEST(ItineraryViews, InfoColoursMatchWholeClassTexts) {
  struct Case {
    int32_t type;
    const char* info;
    std::optional<ClassColour> colour;
  };
  const Case cases[] = {
      {ItemRoad, "ET", ClassColour{163, 73, 164, true}}, {ItemRoad, "D", ClassColour{217, 38, 28, true}},
      {ItemRoad, "R", std::nullopt},                      {ItemRoad, "N/D", std::nullopt},
      {ItemRoad, "", std::nullopt},                       {ItemRoad, "et", std::nullopt},
      {ItemTollBooth, "$ 50.00", ClassColour{0, 150, 0, false}}};
  for (const Case& c : cases) {
    const auto got = InfoColour(Item(c.type, "x", c.info));
    // ASSERT returns from the test on a mismatch, so c.colour is dereferenced below only when both
    // sides hold a value.
    ASSERT_EQ(got.has_value(), c.colour.has_value()) << c.info;
    if (got) {
      // std::tie compares the three channels and the bold flag in one check.
      EXPECT_EQ(std::tie(got->r, got->g, got->b, got->bold), std::tie(c.colour->r, c.colour->g, c.colour->b, c.colour->bold))
          << c.info;
    }
  }
  // "N.C." gets a colour only when the second argument is true; left out, that argument is false.
  EXPECT_TRUE(NomClassColour("N.C.", true).has_value());
  EXPECT_FALSE(NomClassColour("N.C.").has_value());
}

TEST(ItineraryViews, DetailOfEachKindOfItem) {
  RouteResult r = Route();
  r.Itinerary[2].NomClass = "N.C.";
  // NomClass is set just before this call, so the road's category shows it instead of "-".
  const ItemDetail road = DetailOf(r, 2);
  EXPECT_EQ(road.kind, "En ruta");
  EXPECT_EQ(road.category, "N.C.");
  EXPECT_FALSE(road.tall);
  EXPECT_EQ(road.weightOnArrival, "19 Toneladas");
  // The load on arrival is padded with three trailing spaces.
  EXPECT_EQ(road.loadOnArrival, "4 Toneladas   ");

  const ItemDetail booth = DetailOf(r, 3);
  // A booth's text joins its instruction and its price with three spaces, and a booth has no class
  // category.
  EXPECT_EQ(booth.text, "Caseta Palmillas   $ 116.00");
  EXPECT_EQ(booth.category, "-");
  EXPECT_FALSE(booth.tall);

  // 10 on board, 5 taken on and 2 put off: 13 on leaving, 3 t more.
  const ItemDetail stop = DetailOf(r, 4);
  EXPECT_EQ(stop.kind, "Parada en ruta");
  // Only the stop is tall: it carries the stop block with stay, loads and comments.
  EXPECT_TRUE(stop.tall);
  EXPECT_EQ(stop.stay, "01h:30m");
  EXPECT_EQ(stop.loaded, "5 Toneladas");
  EXPECT_EQ(stop.unloaded, "2 Toneladas");
  EXPECT_EQ(stop.loadOnLeaving, "13 Toneladas");
  // The weights are the 15 t empty weight plus the load: 15 + 10 = 25 t on arrival, and 15 + 13 =
  // 28 t on leaving.
  EXPECT_EQ(stop.weightOnArrival, "25 Toneladas");
  EXPECT_EQ(stop.weightOnLeaving, "28 Toneladas");
  EXPECT_EQ(stop.comments, "Andén 3");

  // The fuel stop's stay is taken from its Info text "Parado 00h:30m". It has no stop index, so
  // nothing is loaded and the load and weight are unchanged across it.
  const ItemDetail fuel = DetailOf(r, 5);
  EXPECT_EQ(fuel.stay, "00h:30m");
  EXPECT_EQ(fuel.loaded, "0 Toneladas");
  EXPECT_EQ(fuel.loadOnLeaving, fuel.loadOnArrival);
  EXPECT_EQ(fuel.weightOnLeaving, fuel.weightOnArrival);

  // A stop index outside the stop arrays leaves the stop block at "-".
  r.Itinerary[4].StopIndex = 7;
  const ItemDetail lost = DetailOf(r, 4);
  EXPECT_EQ(lost.stay, "-");
  // The kind still comes from the item type even when the stop arrays can't be read.
  EXPECT_EQ(lost.kind, "Parada en ruta");

  // No kilograms per unit: the same weight before and after, the empty weight.
  r.Vehicle.T[2] = 0;
  r.Itinerary[4].StopIndex = 1;
  // With zero per unit, the loads add nothing, so both weights equal the empty weight.
  EXPECT_EQ(DetailOf(r, 4).weightOnLeaving, "15 Toneladas");
  EXPECT_EQ(DetailOf(r, 4).weightOnArrival, "15 Toneladas");

  // Type 7 has its own kind text, spelled as the code expects. Types 9 and 42 fall back to "En
  // ruta". The category is "-" for all three.
  const std::pair<int32_t, const char*> kinds[] = {{7, "Cuce fonterizo"}, {9, "En ruta"}, {42, "En ruta"}};
  for (const auto& [type, kind] : kinds) {
    r.Itinerary[2].ItemType = type;
    EXPECT_EQ(DetailOf(r, 2).kind, kind) << type;
    EXPECT_EQ(DetailOf(r, 2).category, "-") << type;
  }
}

TEST(SectionList, ListedSectionsNumbersNamesAndColours) {
  std::vector<NomSection> s(6);
  auto set = [&](size_t i, const char* id, double km) {
    s[i].SectionId = id;
    s[i].Km = km;
  };
  set(1, "101", 10);
  set(2, "0", 50);
  set(3, "102", 2.0);
  set(4, "103", 2.01);
  set(5, "104", 30);
  // Index 0 and the section with id "0" are not listed. A section of exactly 2.0 km is cut, while
  // one of 2.01 km is kept.
  EXPECT_EQ(SectionList::ListedSections(s), (std::vector<int32_t>{1, 4, 5}));

  const std::string fifty(50, 'x');
  // The number is followed by a dot and padded, and names of up to 50 characters stay whole. A
  // 51-character name is cut to 50 characters plus "...".
  EXPECT_EQ(SectionList::NameCell(2, fifty), "  2.  " + fifty);
  EXPECT_EQ(SectionList::NameCell(2, fifty + "y"), "  2.  " + fifty + "...");
  // The place is split at ", " into two lines joined by CRLF.
  EXPECT_EQ(SectionList::PlaceCell("Lagos, Jalisco"), "Lagos\r\nJalisco");
  EXPECT_EQ(SectionList::AlertsCell(""), "");
  // Each '|'-separated alert becomes its own " - " line, joined by CRLF; an empty text gives an
  // empty cell.
  EXPECT_EQ(SectionList::AlertsCell("a|b|c|d|e"), " - a\r\n - b\r\n - c\r\n - d\r\n - e");

  // Each pair gives the expected red channel, with -1 meaning no colour at all.
  const std::pair<const char*, int> colours[] = {{"ET", 163}, {"N/D", 217}, {"A y B", 0}, {"Q", -1}, {"R", 50}};
  for (const auto& [text, red] : colours) {
    const auto c = SectionList::ClassificationColour(text);
    if (red < 0) EXPECT_FALSE(c.has_value()) << text;
    else EXPECT_EQ(c->r, red) << text;
  }
  EXPECT_EQ(SectionList::ClassificationColour("A y B")->b, 222);  // B wins over A
}
