/*
 * Checks how a server reply of tariffs becomes a toll table, which tariff column a vehicle prices,
 * how one booth's price is rounded and paired, and how the download behaves with a good, failed,
 * absent or silent server. A reply is a booth count followed by records, each ended by "<||>",
 * with each record's fields joined by "<|>". Pairing is carried between calls in the pending
 * string, which TollPriceForVehicle reads and rewrites.
 */
#include "app/route/TollTariffs.h"

#include <gtest/gtest.h>

#include "app/core/CoreSettings.h"
#include "tests/app/core/CoreTestSupport.h"
#include "tests/support/LocalHttpServer.h"

using namespace TollTariffs;
using coretest::TestApp;
using tramanta::test::LocalHttpServer;

namespace {

// A booth record with tariffs base, base + 1, ... in columns 0 to 12.
std::string Record(int booth, const std::string& pairing, const std::string& name, double base,
                   const std::string& multitag = "0") {
  // The fields are booth, pairing, name, 13 tariffs, multitag and a final "x", 18 in all; cutting
  // the last one gives the 17-field record the parser rejects.
  std::string r = std::to_string(booth) + "<|>" + pairing + "<|>" + name;
  for (int c = 0; c < 13; ++c) r += "<|>" + std::to_string(base + c);
  return r + "<|>" + multitag + "<|>x";
}

VehicleProfile Vehicle(float type, float axles) {
  VehicleProfile v;
  v.T[35] = type;
  v.T[36] = axles;
  return v;
}

}  // namespace

TEST(TollTariffs, AReplyFillsTheRowsOfItsBooths) {
  // A stated count of 3 gives rows 0 to 3, with row 0 and the unmentioned booth 1 left empty. The
  // later booth-2 record replaces the first whole, so multitag is its 0 and column 12 is 30 + 12 =
  // 42.
  auto t = ParseTariffReply("3<||>" + Record(2, "", "Caseta Uno", 10, "1") + "<||>" + Record(3, "A |", "Dos", 20) +
                            "<||>" + Record(2, "", "Caseta Uno bis", 30) + "<||>");
  ASSERT_TRUE(t);
  EXPECT_TRUE(t->Priced);
  ASSERT_EQ(t->rows.size(), 4u);
  EXPECT_EQ(t->rows[2].name, "Caseta Uno bis");  // a later record of the same booth wins
  EXPECT_EQ(t->rows[2].multitag, 0);
  EXPECT_EQ(t->rows[2].tariffs[12], 42.0);
  EXPECT_EQ(t->rows[3].pairing, "A |");
  EXPECT_EQ(t->rows[1].name, "");
  EXPECT_EQ(t->rows[1].tariffs[5], 0.0);
}

TEST(TollTariffs, RepliesThatAreNoTable) {
  const std::string good = Record(1, "", "A", 1);
  const std::string seventeen = good.substr(0, good.rfind("<|>"));  // fields 0 to 16 only
  struct Case {
    std::string reply;
    bool ok;
  } cases[] = {
      {"", false},
      {"000", false},
      {"3 " + good, false},                                  // no "<||>"
      {"tres<||>" + good + "<||>", false},                    // count not numeric
      {"3<||>" + seventeen + "<||>", false},                  // too few fields
      {"3<||>" + Record(4, "", "A", 1) + "<||>", false},      // booth beyond the stated count
      {"3<||>x" + good + "<||>", false},                      // booth number not numeric
      {"-1<||>", false},
      {"99999999999<||>" + good + "<||>", false},             // a huge stated count sizes nothing
      {"100001<||>", false},
      {"0<||>", true},
      {"3<||>" + good + "<||>ignored", true},
      {" 3 <||>" + good + "<||>", true},
  };
  // A negative count or one of 100001 or more, a non-numeric count or booth, a booth above the
  // count, a missing separator or a short record rejects the whole reply; spaces around the count
  // and text after the last separator are accepted, and "0<||>" gives the single row 0.
  for (const Case& c : cases) {
    auto t = ParseTariffReply(c.reply);
    EXPECT_EQ(t.has_value(), c.ok) << c.reply;
  }
  EXPECT_EQ(ParseTariffReply("0<||>")->rows.size(), 1u);
}

TEST(TollTariffs, TariffsAreTheLeadingNumberOfTheirText) {
  std::string r = "1<|><|>A<|>1.5<|>12.75 MXN<|><|>abc<|>-3<|>.5";
  // Columns 0 to 5 hold "1.5", "12.75 MXN", "", "abc", "-3" and ".5"; seven zeros fill columns 6
  // to 12, the eighth is the multitag and the last "<|>0" makes the eighteenth field.
  for (int c = 0; c < 8; ++c) r += "<|>0";
  auto t = ParseTariffReply("1<||>" + r + "<|>0<||>");
  ASSERT_TRUE(t);
  const auto& x = t->rows[1].tariffs;
  EXPECT_EQ(x[0], 1.5);
  EXPECT_EQ(x[1], 12.75);
  EXPECT_EQ(x[2], 0.0);
  EXPECT_EQ(x[3], 0.0);
  EXPECT_EQ(x[4], -3.0);
  EXPECT_EQ(x[5], 0.5);
}

TEST(TollTariffs, VehicleColumns) {
  struct Case {
    float type, axles;
    int column;  // -1: none
  } cases[] = {{1, 2, 1}, {1, 7, 1}, {2, 2, 2}, {2, 3, 3}, {2, 4, 4}, {2, 6, 4}, {2, 1, -1},
               {3, 2, 5}, {3, 5, 8}, {3, 9, 12}, {3, 12, 12}, {3, 2.5f, -1}, {3, 1, -1}, {0, 2, -1}};
  // Type 1 prices column 1 with 2 or 7 axles; type 2 uses its axle count up to 4; type 3 uses
  // axles + 3 up to 12, so 5 axles give 8. One axle, a fractional count or type 0 give no column.
  for (const Case& c : cases) {
    auto col = TariffColumn(Vehicle(c.type, c.axles));
    EXPECT_EQ(col.value_or(-1), c.column) << c.type << " " << c.axles;
  }
}

TEST(TollTariffs, PricesAreRoundedToQuartersHalvesToEven) {
  struct Case {
    double tariff, price;
  } cases[] = {{10.125, 10.00}, {10.375, 10.50}, {0.13, 0.25}, {7.2, 7.25}, {58, 58}};
  // The tariff is rounded to quarters, halves to even: 10.125 is 40.5 quarters, rounded to 40, so
  // 10.00; 10.375 is 41.5, rounded to 42, so 10.50; 7.2 is 28.8, rounded to 29, so 7.25.
  for (const Case& c : cases) {
    TollTable t;
    t.rows.resize(2);
    t.rows[1].tariffs[1] = c.tariff;
    std::string pending;
    EXPECT_EQ(TollPriceForVehicle(t, pending, 1, true, Vehicle(1, 2)), c.price) << c.tariff;
  }
  TollTable t;
  t.rows.resize(2);
  t.rows[1].tariffs[1] = 50;
  std::string pending;
  // Each of these prices 0: no route held, a booth equal to the row count or negative, and a
  // vehicle with no tariff column.
  EXPECT_EQ(TollPriceForVehicle(t, pending, 1, false, Vehicle(1, 2)), 0);  // no route held
  EXPECT_EQ(TollPriceForVehicle(t, pending, 2, true, Vehicle(1, 2)), 0);   // outside the table
  EXPECT_EQ(TollPriceForVehicle(t, pending, -1, true, Vehicle(1, 2)), 0);
  EXPECT_EQ(TollPriceForVehicle(t, pending, 1, true, Vehicle(3, 2.5f)), 0);
}

TEST(TollTariffs, ClosedSystemBoothsArePricedInPairs) {
  auto t = ParseTariffReply("9<||>" + Record(1, "E |", "Entrada", 0) + "<||>" + Record(2, "S |", "Salida", 0) +
                            "<||>" + Record(3, "E-S", "Entrada-Salida", 100) + "<||>" + Record(4, "T |", "Otra", 0) +
                            "<||>");
  ASSERT_TRUE(t);
  // Columns 0 to 12 of a record hold base + column: make the pair booths free for a car.
  for (int b : {1, 2, 4}) t->rows[static_cast<size_t>(b)].tariffs.fill(0);
  const VehicleProfile car = Vehicle(1, 2);
  std::string pending;
  // An entry booth costs 0 and leaves "E" pending; the exit that follows is priced from the "E-S"
  // row at 101 and clears pending; a following booth with no matching pair row costs 0 and clears
  // it too.
  EXPECT_EQ(TollPriceForVehicle(*t, pending, 1, true, car), 0);
  EXPECT_EQ(pending, "E");
  EXPECT_EQ(TollPriceForVehicle(*t, pending, 2, true, car), 101);  // the combined row, column 1
  EXPECT_EQ(pending, "");
  EXPECT_EQ(TollPriceForVehicle(*t, pending, 1, true, car), 0);  // a third booth starts a new pair
  EXPECT_EQ(pending, "E");
  EXPECT_EQ(TollPriceForVehicle(*t, pending, 4, true, car), 0);  // no row "E-T": free, pair ended
  EXPECT_EQ(pending, "");
}

TEST(TollTariffs, DownloadFromTheServer) {
  struct Case {
    QByteArray reply;
    bool priced;
    size_t rows;
  } cases[] = {{QByteArray::fromStdString("2<||>" + Record(2, "", "A", 1) + "<||>"), true, 3},
               {"000", false, 5001},
               {"", false, 5001}};
  // A good reply of two booths gives rows 0 to 2; a failed or empty reply leaves 5001 unpriced
  // rows and shows kDownloadFailedMessage once.
  for (const Case& c : cases) {
    TestApp t;
    LocalHttpServer server;
    server.set("/PC/V2/licenses/DownloadTolls.php", c.reply);
    t->settings.SaveSetting(CoreSettings::kAppName, "Server", "Address", server.baseUrl());
    // The product constants are read again after the address is saved, so that the download goes
    // to the local server.
    t->core.product = CoreSettings::ReadProductConstants(*t);
    TollTable table;
    DownloadTollTariffs(*t, table);
    EXPECT_EQ(table.Priced, c.priced) << c.reply.toStdString();
    EXPECT_EQ(table.rows.size(), c.rows);
    EXPECT_EQ(t.boxes->messages.size(), c.priced ? 0u : 1u);
    if (!c.priced) {
      EXPECT_EQ(t.boxes->messages[0].text.toStdString(), kDownloadFailedMessage);
    }
  }
}

TEST(TollTariffs, WithoutAServerNothingIsAskedNorTold) {
  TestApp t;
  TollTable table;
  // With no server address saved the table still comes back with 5001 unpriced rows and no message
  // is shown.
  DownloadTollTariffs(*t, table);
  EXPECT_FALSE(table.Priced);
  EXPECT_EQ(table.rows.size(), 5001u);
  EXPECT_TRUE(t.boxes->messages.empty());
}

TEST(TollTariffs, AServerThatNeverAnswersTimesOut) {
  TestApp t;
  LocalHttpServer server;
  server.set("/PC/V2/licenses/DownloadTolls.php", LocalHttpServer::Reply{200, "", LocalHttpServer::Mode::Hang, {}});
  t->settings.SaveSetting(CoreSettings::kAppName, "Server", "Address", server.baseUrl());
  t->core.product = CoreSettings::ReadProductConstants(*t);
  // A 300 ms limit makes the hanging reply fail quickly; the timeout counts as a failed download
  // with its one message.
  t->inet->setTimeoutMs(300);
  TollTable table;
  DownloadTollTariffs(*t, table);
  EXPECT_FALSE(table.Priced);
  EXPECT_EQ(t.boxes->messages.size(), 1u);
}
