// Replies of the maker's server and of the geocoder: the toll tariff table, the relay's reply that
// names the geocoder and the geocoder's reply. Whatever they say, a table sizes nothing beyond
// its stated limit and prices every booth, and a found address comes with a finite position that
// a single holds.
#include <QByteArray>
#include <QUrl>
#include <cmath>
#include <limits>

#include "app/places/AddressSearch.h"
#include "app/route/TollTariffs.h"
#include "tests/fuzz/FuzzDriver.h"

namespace {

// The seed and the run both use these three file names, so a seed's files are the ones read from
// its folder.
constexpr const char* kTariffs = "tarifas.txt";
constexpr const char* kRelay = "relay.txt";
constexpr const char* kGeocoder = "geocoder.xml";

// Builds one booth row of a tariff reply, with its fields joined by "<|>": booth number, pairing,
// name, 13 prices counting up from base, the multitag field and a final "x". Booth(2, "", "Caseta
// Uno", 10, "1") carries the prices 10 through 22.
std::string Booth(int booth, const std::string& pairing, const std::string& name, double base, const char* multitag) {
  std::string r = std::to_string(booth) + "<|>" + pairing + "<|>" + name;
  for (int c = 0; c < 13; ++c) r += "<|>" + std::to_string(base + c);
  return r + "<|>" + multitag + "<|>x";
}

void ReadTariffs(const std::string& reply) {
  const std::optional<TollTariffs::TollTable> table = TollTariffs::ParseTariffReply(reply);
  // A reply that does not parse is allowed; only a parsed table is held to the checks below.
  if (!table) return;
  fuzz::Check(!table->rows.empty() && table->rows.size() <= TollTariffs::kMaxUpperBound + 1u,
              "a tariff table beyond its limit");
  for (const TollTariffs::TollBooth& b : table->rows)
    for (double price : b.tariffs) fuzz::Check(std::isfinite(price), "a toll tariff that is not a number");
  // Only entries 35 and 36 of T are set here; every other entry keeps what VehicleProfile starts
  // with.
  VehicleProfile truck;
  truck.T[35] = 3;
  truck.T[36] = 5;
  // One pending string is shared by every call in the loop, so whatever one call leaves in it is
  // what the next call starts from.
  std::string pending;
  // Booth numbers run from one below the first index up to the row count, capped at 50. A 3-row
  // table is asked for -1 through 3, so both ends are tried out of range.
  for (int32_t booth = -1; booth <= static_cast<int32_t>(std::min<size_t>(table->rows.size(), 50)); ++booth)
    TollTariffs::TollPriceForVehicle(*table, pending, booth, true, truck);
}

void ReadGeocoder(const std::string& relay, const std::string& reply) {
  // The result is discarded, so only a crash or a sanitizer report while reading the relay's reply
  // counts here.
  AddressSearch::GeocoderAddress(QByteArray::fromStdString(relay), QUrl(QStringLiteral("https://servidor.example/")));
  const AddressSearch::Result r = AddressSearch::ReadGeocoderReply(reply);
  if (r.outcome != AddressSearch::Outcome::Found && r.outcome != AddressSearch::Outcome::OnlyCountry) return;
  // Latitude and longitude must each be finite, fit in a float and not be exactly zero.
  for (double v : {r.found.FoundLat, r.found.FoundLon})
    fuzz::Check(std::isfinite(v) && std::fabs(v) <= std::numeric_limits<float>::max() && v != 0,
                "a found address whose position is not a usable number");
}

}  // namespace

int main(int argc, char** argv) {
  fuzz::Target t;
  t.name = "server_replies";
  t.defaultIterations = 5000;
  t.seeds.push_back({{kTariffs, "3<||>" + Booth(2, "", "Caseta Uno", 10, "1") + "<||>" + Booth(3, "A |", "Dos", 20, "0") +
                                    "<||>" + Booth(1, "A |", "Tres", 1.5, "0") + "<||>"},
                     {kRelay, "https://servidor.example/geocode/xml?key=abc"},
                     {kGeocoder,
                      "<GeocodeResponse><status>OK</status><result><formatted_address>Av. Ju\xe1rez 10, "
                      "Centro, Cdad. de M\xe9xico, Mexico City, Mexico</formatted_address><geometry><location>"
                      "<lat>19.4326077</lat><lng>-99.133208</lng></location></geometry></result></GeocodeResponse>"}});
  // The seed index is not used; every input gets the same two readers.
  t.run = [](const std::filesystem::path& folder, size_t) {
    ReadTariffs(fuzz::ReadFile(folder / kTariffs));
    ReadGeocoder(fuzz::ReadFile(folder / kRelay), fuzz::ReadFile(folder / kGeocoder));
  };
  return fuzz::Main(argc, argv, std::move(t));
}
