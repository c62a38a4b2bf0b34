// The trip's toll cost: every toll item priced in route order for the route vehicle, closed
// systems in pairs, VAT taken out when asked; tariffs that were never downloaded price nothing and
// say so.
#include <gtest/gtest.h>


#include "app/route/TollTariffs.h"
#include "tests/app/route/ResultsTestSupport.h"

using namespace TollTariffs;

using resultstest::Local;

namespace {

DirectionItem Item(int32_t type, int16_t booth = -1) {
  DirectionItem d;
  d.ItemType = type;
  d.TollBoothNumber = booth;
  d.Info = type == ItemRoad ? "ET" : "";
  return d;
}

// A truck of 5 axles prices column 8. Booths 1 and 4 are open; 2 and 3 are the entry and exit of
// a closed system, priced together by row 5.
TollTable Table() {
  TollTable t;
  t.rows.resize(6);
  t.rows[1].tariffs[8] = 58;
  t.rows[2].pairing = "E |";
  t.rows[3].pairing = "S |";
  t.rows[4].tariffs[8] = 1234.38;
  t.rows[5].pairing = "E-S";
  t.rows[5].tariffs[8] = 321.2;
  t.Priced = true;
  return t;
}

VehicleProfile Truck() {
  VehicleProfile v;
  v.T[35] = 3;
  v.T[36] = 5;
  return v;
}

}  // namespace

TEST(TollCostTotal, EveryBoothIsPricedInRouteOrder) {
  std::vector<DirectionItem> items = {DirectionItem{}, Item(ItemOrigin), Item(ItemTollBooth, 1), Item(ItemRoad),
                                      Item(ItemTollBooth, 2), Item(ItemTollBooth, 3), Item(ItemTollBooth, 4),
                                      Item(ItemDestination)};
  std::string pending = "left over";
  auto total = TollCostTotal(items, Table(), pending, true, Truck(), 1);
  ASSERT_TRUE(total);
  EXPECT_EQ(*total, 58 + 0 + 321.25 + 1234.5);
  EXPECT_EQ(items[2].TollCost, 58);
  EXPECT_EQ(items[2].Info, Local("$ 58.00"));
  EXPECT_EQ(items[4].TollCost, 0);  // the entry of the pair costs nothing by itself
  EXPECT_EQ(items[4].Info, Local("$ 0.00"));
  EXPECT_EQ(items[5].TollCost, 321.25);
  EXPECT_EQ(items[6].Info, Local("$ 1,234.50"));
  EXPECT_EQ(items[3].Info, "ET");
  EXPECT_EQ(items[1].TollCost, 0);
  EXPECT_EQ(pending, "");

  // Without VAT the total is divided by 1.16; the items keep their prices.
  std::vector<DirectionItem> two = {DirectionItem{}, Item(ItemTollBooth, 1), Item(ItemTollBooth, 1)};
  EXPECT_EQ(TollCostTotal(two, Table(), pending, true, Truck(), 0), 100);
  EXPECT_EQ(two[2].TollCost, 58);
  EXPECT_EQ(two[2].Info, Local("$ 58.00"));
  // No calculated route: every booth at 0.
  EXPECT_EQ(TollCostTotal(two, Table(), pending, false, Truck(), 1), 0);
}

TEST(TollCostTotal, UnknownTariffsAreNeverShownAsFree) {
  // A failed download leaves the rows empty and unpriced: no total, and every booth says so.
  std::vector<DirectionItem> items = {DirectionItem{}, Item(ItemTollBooth, 1), Item(ItemTollBooth, 7)};
  std::string pending;
  EXPECT_EQ(TollCostTotal(items, FallbackTable(), pending, true, Truck(), 1), std::nullopt);
  EXPECT_EQ(TollCostTotal(items, TollTable{}, pending, true, Truck(), 1), std::nullopt);
  for (size_t i = 1; i <= 2; ++i) {
    EXPECT_EQ(items[i].Info, kTollNotPriced) << i;
    EXPECT_EQ(items[i].TollCost, 0) << i;
  }
  // With downloaded tariffs, a booth that they do not hold is unpriced; the others count.
  items.push_back(Item(ItemTollBooth, -1));
  EXPECT_EQ(TollCostTotal(items, Table(), pending, true, Truck(), 1), 58);
  EXPECT_EQ(items[1].Info, Local("$ 58.00"));
  EXPECT_EQ(items[2].Info, kTollNotPriced);
  EXPECT_EQ(items[3].Info, kTollNotPriced);
}
