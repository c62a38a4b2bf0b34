// The toll tariffs of every booth, downloaded from the maker's server at start-up, and the price
// of one booth for the route vehicle. Booths of closed toll systems are priced in pairs: the
// entry costs nothing by itself and the exit is priced from a combined entry-exit row.
#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/route/RouteRecords.h"
#include "app/vehicles/VehicleProfile.h"

struct CoreContext;

namespace TollTariffs {

struct TollBooth {
  std::string name;     // as the itinerary shows it (UTF-8)
  std::string pairing;  // contains "|" for a booth of a closed toll system
  int16_t multitag = 0;
  std::array<double, 13> tariffs{};  // $ with VAT, by vehicle column 0 to 12
};

// Rows indexed by booth number from 0; Priced says whether the rows came from the server.
struct TollTable {
  std::vector<TollBooth> rows{1};
  bool Priced = false;
};

// Rows of the table kept when the download fails: every booth up to 5000 then prices as 0.
inline constexpr int32_t kFallbackUpperBound = 5000;
// The largest upper bound a reply may state; a larger one is refused before anything is sized
// (the country has about a thousand booths).
inline constexpr int32_t kMaxUpperBound = 100000;

inline constexpr const char* kTariffPage = "licenses/DownloadTolls.php";
inline constexpr const char* kDownloadFailedMessage =
    "No ha sido posible descargar los costos de casetas del servidor.\n"
    "No se podr\u00e1 calcular los costos de casetas de sus rutas.\n"
    "Reinicie Tramanta para intentar nuevamente.";

// The table of a server reply ("<||>"-separated pieces: the upper bound, then booth records of
// "<|>"-separated fields), or nothing when the reply is not a valid table.
std::optional<TollTable> ParseTariffReply(std::string_view reply);

// The table of every booth's rows after a failed download.
TollTable FallbackTable();

// What the results show for a toll price that is not known (the tariffs were not downloaded, or
// the booth is not in them), so that it never reads as a free booth.
inline constexpr const char* kTollNotPriced = "Sin tarifa";

// Downloads and parses the tariffs. Without a server address the table is left unpriced quietly;
// a failed download with a server set tells the user, and the booths then price as 0.
void DownloadTollTariffs(CoreContext& app, TollTable& table);

// The tariff column of a vehicle (type T(35), axles T(36)), or nothing when none fits.
std::optional<int> TariffColumn(const VehicleProfile& vehicle);

// The price of booth b for the vehicle, to the nearest quarter (halves to even). pendingEntry is
// the entry side of a closed-system pair waiting for its exit; 0 without a calculated route or
// for a booth outside the table.
double TollPriceForVehicle(const TollTable& table, std::string& pendingEntry, int32_t booth, bool routeCalculated,
                           const VehicleProfile& vehicle);

// Prices every toll item of the itinerary in route order (closed-system pairs included), writing
// its cost and its cost text, and returns the trip's toll cost rounded to 2 decimals, without the
// 16 % VAT when vatPreference (Config15) is 0. Nothing when the table holds no downloaded tariffs.
std::optional<double> TollCostTotal(std::vector<DirectionItem>& itinerary, const TollTable& table,
                                    std::string& pendingEntry, bool routeCalculated, const VehicleProfile& vehicle,
                                    int16_t vatPreference);

}  // namespace TollTariffs
