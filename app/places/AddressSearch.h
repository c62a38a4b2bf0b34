// The address search: the maker's server names the geocoder (the relay), the geocoder answers
// with an XML document of which the first address and position are read. The spellings of the
// capital are answered without a request.
#pragma once
#include <QByteArray>
#include <QString>
#include <QUrl>
#include <optional>
#include <string>
#include <string_view>

struct CoreContext;

namespace AddressSearch {

inline constexpr const char* kRelayPath = "licenses/GeocodeRef.php";
inline constexpr const char* kReplyFile = "31504.stp";
// The relay's pass: the setting "GeocodeRelayPass" of section "Server", this when it is not set.
inline constexpr const char* kRelayPassKey = "GeocodeRelayPass";
inline constexpr const char* kDefaultRelayPass = "Tq47mWdx2RbnLe6vH";
// Replies are never trusted to be small.
inline constexpr qint64 kMaxRelayReplyBytes = 2048;
inline constexpr qint64 kMaxGeocoderReplyBytes = 1024 * 1024;

inline constexpr const char* kNotFoundMessage = "No se han encontrado resultados.";
inline constexpr const char* kNetworkMessage =
    "No ha sido posible conectar con el servicio de b\u00fasqueda. Intente nuevamente.";
// Said over the search of the data folder's towns and postal codes shown in its place: why
// (kNetworkMessage when a server is set), then what is searched.
inline constexpr const char* kNoServerMessage = "No hay un servidor de b\u00fasqueda configurado.";
inline constexpr const char* kLocalSearchNote =
    "Se buscan las ciudades, poblaciones y c\u00f3digos postales del mapa.";

struct Found {
  std::string FoundAddress;  // empty when none
  double FoundLat = 0;       // 0 when none
  double FoundLon = 0;
};

enum class Outcome {
  Empty,           // nothing typed: no request
  Found,           // a result to act on
  OnlyCountry,     // the result names nothing but the country: kNotFoundMessage
  Rejected,        // the reply holds no usable result: nothing is shown
  NetworkFailure,  // no server, or the relay or the geocoder could not be used
};

struct Result {
  Outcome outcome = Outcome::Empty;
  Found found;
};

// The typed address as the geocoder gets it: upper case, no punctuation or accents.
bool IsCapital(const std::string& key);

// The reply's bytes as text in the Windows code page; its five unassigned bytes become the
// control characters of the same number.
std::string DecodeReply(std::string_view bytes);

// The value of the first element tag ("<lat>") of the reply, blanks and line ends around it
// removed; empty when the tag or its end tag is missing.
std::string ExtractXmlTag(std::string_view reply, std::string_view tag);

// The found address tidied: English names of the capital and the State of Mexico, doubled
// punctuation, and the letters of a UTF-8 reply read in the code page.
std::string CleanAddress(std::string address);

// The geocoder's address named by the relay's reply, when it is an http or https address on the
// server's own host; nothing otherwise.
std::optional<QString> GeocoderAddress(const QByteArray& reply, const QUrl& server);

// The geocoder's reply read: the first address and its position, rejected when a position is
// missing, 0 or beyond a single, or the address lies in the USA or the Philippines.
Result ReadGeocoderReply(std::string_view bytes);

QString RelayPass(const CoreContext& app);

// The whole search for a typed address. The relay is asked only over https (or on the local
// machine), its reply is used only when it is an http or https address on the server's own
// host, and no failure text carries the relay's address.
Result Search(CoreContext& app, const std::string& typed);

}  // namespace AddressSearch
