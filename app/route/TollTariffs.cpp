/*
 * Turns the server's tariff reply into a table of booths indexed by number, then prices toll items
 * from it. DownloadTollTariffs fetches and parses the reply; on failure it uses an all-zero,
 * unpriced table. TollCostTotal walks the itinerary and calls TollPriceForVehicle for each booth.
 * A shared pendingEntry carries the entry side of a closed-system pair over to the next priceless
 * paired booth.
 */
#include "app/route/TollTariffs.h"

#include <QString>
#include <cmath>
#include <exception>

#include "app/core/CoreContext.h"
#include "app/core/CoreSettings.h"
#include "app/core/ItemReader.h"
#include "app/core/ServerExchanges.h"
#include "app/core/TextHelpers.h"
#include "app/route/ResultTexts.h"

namespace TollTariffs {
namespace {

// A whole number when the text is numeric (blanks around allowed), rounded half to even.
std::optional<int64_t> WholeNumber(std::string_view text) {
  auto v = CoreSettings::NumericValue(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
  // The 9e15 bound keeps the value inside int64 before the cast. nearbyint rounds in the current
  // mode, which is half to even by default.
  if (!v || !std::isfinite(*v) || std::fabs(*v) > 9e15) return std::nullopt;
  return static_cast<int64_t>(std::nearbyint(*v));
}

// The leading number of a text ("12.5 pesos" is 12.5); 0 when it starts with none.
double LeadingNumber(std::string_view text) {
  size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  size_t start = i;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
  size_t digits = 0;
  while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i, ++digits;
  if (i < text.size() && text[i] == '.') {
    ++i;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i, ++digits;
  }
  if (digits == 0) return 0;
  auto v = ItemReader::ParseNumber(std::string(text.substr(start, i - start)));
  return v && std::isfinite(*v) ? *v : 0;
}

// For example, "Norte |" becomes "Norte".
std::string PairSide(const std::string& pairing) { return TextHelpers::ReplaceAll(pairing, " |", ""); }

}  // namespace

TollTable FallbackTable() {
  TollTable t;
  // This gives 5001 zero rows with Priced left false, so TollCostTotal marks every booth as not
  // priced.
  t.rows.assign(static_cast<size_t>(kFallbackUpperBound) + 1, TollBooth{});
  return t;
}

std::optional<TollTable> ParseTariffReply(std::string_view reply) {
  // An empty reply, "000", or a reply without the separator is not a table.
  if (reply.empty() || reply == "000" || reply.find("<||>") == std::string_view::npos) return std::nullopt;
  const std::vector<std::string_view> pieces = TextHelpers::Split(reply, "<||>");
  auto upper = WholeNumber(pieces[0]);
  if (!upper || *upper < 0 || *upper > kMaxUpperBound) return std::nullopt;
  TollTable table;
  table.rows.assign(static_cast<size_t>(*upper) + 1, TollBooth{});
  // The last piece is never read, and a repeated booth number overwrites the earlier record.
  for (size_t p = 1; p + 1 < pieces.size(); ++p) {
    const std::vector<std::string_view> f = TextHelpers::Split(pieces[p], "<|>");
    // Fields 3 to 15 give the 13 tariff columns and field 16 gives the multitag. Field 17 must be
    // present but is not read.
    if (f.size() < 18) return std::nullopt;
    auto booth = WholeNumber(f[0]);
    if (!booth || *booth < 0 || *booth > *upper) return std::nullopt;
    TollBooth& b = table.rows[static_cast<size_t>(*booth)];
    b.pairing = std::string(f[1]);
    b.name = std::string(f[2]);
    for (size_t c = 0; c < 13; ++c) b.tariffs[c] = LeadingNumber(f[3 + c]);
    b.multitag = f[16] == "1" ? 1 : 0;
  }
  table.Priced = true;
  return table;
}

void DownloadTollTariffs(CoreContext& app, TollTable& table) {
  table = TollTable{};
  if (app.core.product.ServerBaseUrl.isEmpty()) {
    table = FallbackTable();  // no server: nothing to download, nothing to tell
    return;
  }
  std::optional<TollTable> parsed;
  try {
    if (auto reply = ServerExchanges::FetchPage(app, kTariffPage)) parsed = ParseTariffReply(reply->toStdString());
  } catch (const std::exception&) {
  }
  // A thrown exception and a refused reply both end in the message and the fallback table.
  if (parsed) {
    table = std::move(*parsed);
    return;
  }
  app.boxes->Message(QString::fromUtf8(kDownloadFailedMessage));
  table = FallbackTable();
}

std::optional<int> TariffColumn(const VehicleProfile& v) {
  const float type = v.T[35], axles = v.T[36];
  // Type 2 with 3 axles is column 3, and type 3 with 2 to 9 axles is columns 5 to 12 (more than 9
  // is also 12). A fractional axle count or any other type fits none, and column 0 is never
  // chosen.
  if (type == 1) return 1;
  if (type == 2) {
    if (axles == 2) return 2;
    if (axles == 3) return 3;
    if (axles == 4 || axles > 4) return 4;
    return std::nullopt;
  }
  if (type == 3) {
    for (int a = 2; a <= 9; ++a)
      if (axles == static_cast<float>(a)) return a + 3;
    if (axles > 9) return 12;
  }
  return std::nullopt;
}

double TollPriceForVehicle(const TollTable& table, std::string& pendingEntry, int32_t booth, bool routeCalculated,
                           const VehicleProfile& vehicle) {
  if (!routeCalculated || booth < 0 || static_cast<size_t>(booth) >= table.rows.size()) return 0;
  const TollBooth& row = table.rows[static_cast<size_t>(booth)];
  double price = 0;
  if (auto column = TariffColumn(vehicle)) price = row.tariffs[static_cast<size_t>(*column)];
  // A zero price on a paired booth is one half of a closed-system pair. The first such booth
  // stores its side and prices 0. The second builds "entry-exit" and prices the row whose pairing
  // equals it, or stays 0 when no row does.
  if (price == 0 && row.pairing.find('|') != std::string::npos) {
    if (pendingEntry.empty()) {
      pendingEntry = PairSide(row.pairing);
    } else {
      const std::string key = pendingEntry + "-" + PairSide(row.pairing);
      pendingEntry.clear();
      for (size_t i = 1; i < table.rows.size(); ++i)
        if (table.rows[i].pairing == key)
          return TollPriceForVehicle(table, pendingEntry, static_cast<int32_t>(i), routeCalculated, vehicle);
    }
  }
  // For example, 12.30 × 4 = 49.2 rounds to 49, giving 12.25; 12.125 × 4 = 48.5 rounds to even 48,
  // giving 12.00.
  return std::nearbyint(price * 4) / 4;
}

std::optional<double> TollCostTotal(std::vector<DirectionItem>& itinerary, const TollTable& table,
                                    std::string& pendingEntry, bool routeCalculated, const VehicleProfile& vehicle,
                                    int16_t vatPreference) {
  // This stops a pending entry left from an earlier walk from pairing with this route's first
  // booth.
  pendingEntry.clear();
  double total = 0;
  for (size_t i = 1; i < itinerary.size(); ++i) {
    DirectionItem& d = itinerary[i];
    if (d.ItemType != ItemTollBooth) continue;
    const bool known = table.Priced && d.TollBoothNumber >= 0 && static_cast<size_t>(d.TollBoothNumber) < table.rows.size();
    d.TollCost = TollPriceForVehicle(table, pendingEntry, d.TollBoothNumber, routeCalculated, vehicle);
    // Info shows kTollNotPriced for an unpriced table or an out-of-range booth, and its cost is
    // then 0.
    d.Info = known ? ResultTexts::MoneyText(d.TollCost) : kTollNotPriced;
    total += d.TollCost;
  }
  if (!table.Priced) return std::nullopt;
  // For example, 116.00 becomes 100.00.
  if (vatPreference == 0) total /= 1.16;  // the items keep their prices with VAT
  return ResultTexts::RoundTo(total, 2);
}

}  // namespace TollTariffs
