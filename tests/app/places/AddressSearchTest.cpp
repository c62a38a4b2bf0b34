/*
 * Drives AddressSearch::Search end to end against a local HTTP server that answers both the relay
 * path and the geocoder path. Relay points the application's server URL at that server and has the
 * relay reply with a geocoder URL on the same host; each test then sets the geocoder's body before
 * searching. Tests check the Outcome, the found address and coordinates, and the request targets
 * the server recorded. They also check that no reply file stays in the data folder and that
 * recorded failures never contain the pass. The last test calls ExtractXmlTag, DecodeReply and
 * CleanAddress directly.
 */
#include "app/places/AddressSearch.h"

#include <gtest/gtest.h>

#include <QUrl>

#include "app/core/CoreSettings.h"
#include "tests/app/core/CoreTestSupport.h"
#include "tests/support/LocalHttpServer.h"

using namespace AddressSearch;
using tramanta::test::LocalHttpServer;

namespace {

// requestsFor matches these paths as prefixes of each recorded target, so the query strings added
// to them do not matter.
const QString kRelay = "/PC/V2/licenses/GeocodeRef.php";
const QString kGeocoder = "/geo/xml";

// An application whose server is the local stand-in: the relay names the geocoder on the same
// host, and the geocoder answers with body.
struct Relay {
  // The server URL ends in "PC/V2/" so the relay request lands on kRelay. The relay's body is a
  // complete geocoder URL with its own query, and the search appends the address to it (see the
  // second test). The data folder is created because kReplyFile is looked for there.
  Relay() {
    t->core.product.ServerBaseUrl = server.baseUrl() + "PC/V2/";
    t->core.DataFolder = t.dataFolder();
    std::filesystem::create_directories(t.dataFolder().toStdString());
    server.set(kRelay, (server.baseUrl() + "geo/xml?sensor=false").toUtf8());
  }
  // The geocoder answer is replaced before every search, so one Relay can serve several searches
  // with different bodies.
  Result search(const std::string& typed, const QByteArray& body) {
    server.set(kGeocoder, body);
    return Search(*t, typed);
  }
  // A prefix match, so "/geo/xml?sensor=false&address=..." counts as a request for kGeocoder.
  size_t requestsFor(const QString& path) const {
    size_t n = 0;
    for (const auto& r : server.requests()) n += r.target.startsWith(path);
    return n;
  }
  // Every test expects this to be false once Search returns, on success and on failure alike.
  bool replyFileExists() const {
    return std::filesystem::exists(std::filesystem::path(t.dataFolder().toStdString()) / kReplyFile);
  }
  // Members are destroyed in reverse order, so the server also goes away before the application it
  // depends on.
  coretest::TestApp t;  // first: the server needs the application's event loop
  LocalHttpServer server;
};

// lat and lng are pasted in as given, so cases can pass padded, zero or out-of-range text.
QByteArray Reply(const std::string& address, const std::string& lat, const std::string& lng) {
  return QByteArray::fromStdString("<GeocodeResponse><status>OK</status><result><formatted_address>" + address +
                                   "</formatted_address><geometry><location><lat>" + lat + "</lat><lng>" + lng +
                                   "</lng></location></geometry></result></GeocodeResponse>");
}

}  // namespace

// Found results drop the accents on vowels but keep ñ, rename "State of Mexico" and turn ".," into
// ",". Addresses ending in another country, a zero latitude, a longitude beyond float range, a
// missing lng tag and an empty body are Rejected with an empty address and zero coordinates. A
// bare "Mexico" gives OnlyCountry and still carries its coordinates.
TEST(AddressSearch, GeocoderRepliesAreReadAcceptedOrRejected) {
  struct Case {
    const char* name;
    QByteArray body;
    Outcome outcome;
    std::string address;
    double lat, lon;
  } cases[] = {
      {"UTF-8 accents lose their mark", Reply("Av. Reforma 1, Ciudad de M\u00e9xico, M\u00e9xico", "19.4326", "-99.1332"),
       Outcome::Found, "Av. Reforma 1, Ciudad de Mexico, Mexico", 19.4326, -99.1332},
      {"UTF-8 ene stays", Reply("Ca\u00f1ada Honda, Aguascalientes, M\u00e9xico", " 21.98 ", "-102.26"),
       Outcome::Found, "Ca\u00f1ada Honda, Aguascalientes, Mexico", 21.98, -102.26},
      {"English names", Reply("Tlalnepantla, State of Mexico, Mexico", "19.54", "-99.19"), Outcome::Found,
       "Tlalnepantla, Edo. de Mexico, Mexico", 19.54, -99.19},
      {"split by CR LF", QByteArray("<?xml version=\"1.0\"?>\r\n<GeocodeResponse>\r\n <result>\r\n"
                                    "  <formatted_address>Monterrey, N.L., Mexico</formatted_address>\r\n"
                                    "  <geometry>\r\n   <location>\r\n    <lat>25.6866</lat>\r\n"
                                    "    <lng>-100.3161</lng>\r\n   </location>\r\n  </geometry>\r\n"
                                    " </result>\r\n</GeocodeResponse>\r\n"),
       Outcome::Found, "Monterrey, N.L, Mexico", 25.6866, -100.3161},  // ".," made ","
      {"USA", Reply("Austin, TX, USA", "30.26", "-97.74"), Outcome::Rejected, "", 0, 0},
      {"Philippines", Reply("Manila, Philippines", "14.59", "120.98"), Outcome::Rejected, "", 0, 0},
      {"lat 0", Reply("Somewhere, Mexico", "0", "-99.1"), Outcome::Rejected, "", 0, 0},
      {"lng beyond a single", Reply("Somewhere, Mexico", "19.4", "-1e39"), Outcome::Rejected, "", 0, 0},
      {"lng missing", QByteArray("<formatted_address>Puebla, Mexico</formatted_address><lat>19</lat>"),
       Outcome::Rejected, "", 0, 0},
      {"empty body", QByteArray(), Outcome::Rejected, "", 0, 0},
      {"only the country", Reply("Mexico", "23.6", "-102.5"), Outcome::OnlyCountry, "Mexico", 23.6, -102.5},
  };
  // A fresh Relay per case keeps request lists and files from one case out of the next.
  for (const Case& c : cases) {
    Relay r;
    const Result res = r.search("Calle 1, Puebla", c.body);
    EXPECT_EQ(res.outcome, c.outcome) << c.name;
    EXPECT_EQ(res.found.FoundAddress, c.address) << c.name;
    EXPECT_DOUBLE_EQ(res.found.FoundLat, c.lat) << c.name;
    EXPECT_DOUBLE_EQ(res.found.FoundLon, c.lon) << c.name;
    EXPECT_FALSE(r.replyFileExists()) << c.name;
  }
}

// The first request carries the pass to the relay. The second sends the address to the returned
// geocoder URL, uppercased, with each "." and "#" turned into a blank and ",Mexico" appended. "Av.
// Reforma #1" therefore becomes "AV  REFORMA  1,Mexico", with the double %20.
TEST(AddressSearch, RequestsCarryThePassAndTheNormalisedAddress) {
  Relay r;
  r.search("Av. Reforma #1", Reply("Reforma, Mexico City, Mexico", "19.4", "-99.1"));
  ASSERT_EQ(r.server.requests().size(), 2u);
  EXPECT_EQ(r.server.requests()[0].target, kRelay + "?Pass=Tq47mWdx2RbnLe6vH");
  EXPECT_EQ(r.server.requests()[1].target, "/geo/xml?sensor=false&address=AV%20%20REFORMA%20%201%2CMexico");

  // The pass is a setting.
  r.t->settings.SaveSetting(CoreSettings::kAppName, CoreSettings::kServer, "GeocodeRelayPass", "Other&Pass");
  // A stored GeocodeRelayPass replaces the built-in one and is percent-encoded, so "&" arrives as
  // %26 instead of starting a new parameter.
  r.search("Puebla", Reply("Puebla, Mexico", "19", "-98"));
  // Index 2 because the server's request list keeps growing across searches.
  EXPECT_EQ(r.server.requests()[2].target, kRelay + "?Pass=Other%26Pass");
}

// Names of the capital match regardless of accents, case and surrounding blanks. They return fixed
// coordinates as Found, and blank input returns Empty; neither reaches the server.
TEST(AddressSearch, TheCapitalIsAnsweredWithoutARequestAndNothingTypedAsksNothing) {
  Relay r;
  for (const char* text : {"cdmx", "Ciudad de M\u00e9xico", "D.F", "  mexico  "}) {
    const Result res = r.search(text, {});
    EXPECT_EQ(res.outcome, Outcome::Found) << text;
    EXPECT_EQ(res.found.FoundAddress, "Ciudad de M\u00e9xico");
    EXPECT_DOUBLE_EQ(res.found.FoundLat, 19.43276);
    EXPECT_DOUBLE_EQ(res.found.FoundLon, -99.13259);
  }
  for (const char* text : {"", "   "}) EXPECT_EQ(r.search(text, {}).outcome, Outcome::Empty);
  EXPECT_TRUE(r.server.requests().empty());
  // With a final point the text ends in a blank and goes to the geocoder.
  r.search("D.F.", Reply("Mexico", "23", "-102"));
  // Exactly one relay request, so "D.F." was not taken as the capital.
  EXPECT_EQ(r.requestsFor(kRelay), 1u);
}

// Each case breaks one step: the relay fails, names another host or scheme, replies too long or
// empty, the geocoder fails, or there is no server URL. Every one must end in NetworkFailure with
// no address. geocoderRequests is 1 only where the relay's answer was usable, so the geocoder is
// never asked after a bad relay reply.
TEST(AddressSearch, AnUnusableRelayIsANetworkFailureAndThePassIsNeverLogged) {
  const QByteArray pass = "Tq47mWdx2RbnLe6vH";
  struct Case {
    const char* name;
    std::function<void(Relay&)> setUp;
    size_t geocoderRequests;
  } cases[] = {
      {"relay fails", [](Relay& r) { r.server.set(kRelay, LocalHttpServer::Reply{500, "error", {}, {}}); }, 0},
      {"relay names another host", [](Relay& r) { r.server.set(kRelay, QByteArray("http://example.com/geo/xml?a=1")); }, 0},
      {"relay names another scheme",
       [](Relay& r) { r.server.set(kRelay, ("ftp://" + QUrl(r.server.baseUrl()).authority() + "/geo/xml?a=1").toUtf8()); },
       0},
      {"relay reply too large", [](Relay& r) { r.server.set(kRelay, r.server.baseUrl().toUtf8() + "geo/xml?" + QByteArray(4000, 'a')); }, 0},
      {"relay reply empty", [](Relay& r) { r.server.set(kRelay, QByteArray()); }, 0},
      {"geocoder fails", [](Relay& r) { r.server.set(kGeocoder, LocalHttpServer::Reply{404, "", {}, {}}); }, 1},
      {"no server", [](Relay& r) { r.t->core.product.ServerBaseUrl.clear(); }, 0},
  };
  for (const Case& c : cases) {
    Relay r;
    r.server.set(kGeocoder, Reply("Puebla, Mexico", "19", "-98"));
    c.setUp(r);
    // Search is called directly, not through r.search, so the geocoder reply set up by the case is
    // not overwritten.
    const Result res = Search(*r.t, "Puebla");
    EXPECT_EQ(res.outcome, Outcome::NetworkFailure) << c.name;
    EXPECT_TRUE(res.found.FoundAddress.empty()) << c.name;
    EXPECT_EQ(r.requestsFor(kGeocoder), c.geocoderRequests) << c.name;
    // Every recorded failure is scanned for the pass text.
    for (const auto& f : r.t->skipped.Failures()) EXPECT_EQ(f.what.find(pass.toStdString()), std::string::npos);
    EXPECT_FALSE(r.replyFileExists()) << c.name;
  }
}

// Plain http is used only for a local host. Any other host fails before a single request is made.
// The local URLs are allowed but have nothing listening, and they also end in NetworkFailure.
TEST(AddressSearch, ThePassIsNotSentInClearOverTheNetwork) {
  Relay r;
  // A plain-http server that is not this machine is never asked (the address is never reached).
  r.t->core.product.ServerBaseUrl = "http://192.0.2.1:9/PC/V2/";
  EXPECT_EQ(Search(*r.t, "Puebla").outcome, Outcome::NetworkFailure);
  EXPECT_TRUE(r.server.requests().empty());
  for (const char* local : {"http://localhost:1/PC/V2/", "http://127.0.0.1:1/PC/V2/"}) {
    r.t->core.product.ServerBaseUrl = local;  // allowed, but nothing listens there
    EXPECT_EQ(Search(*r.t, "Puebla").outcome, Outcome::NetworkFailure);
  }
}

// ExtractXmlTag trims blanks and CR LF, needs both the opening and the closing tag, and returns
// the first match. DecodeReply maps each byte to one character, so a UTF-8 pair becomes two
// characters that CleanAddress rebuilds: vowels lose their accent while Ñ and ñ stay. CleanAddress
// also turns ".." into ".", ".," into "," and "Federal District" into "Cd. de Mexico".
TEST(AddressSearch, TagsAreReadFromTheWholeReplyAndTheCodePageKeepsEveryByte) {
  EXPECT_EQ(ExtractXmlTag("<a><lat> 19.5 \r\n</lat>", "<lat>"), "19.5");
  EXPECT_EQ(ExtractXmlTag("<lat>19.5", "<lat>"), "");
  EXPECT_EQ(ExtractXmlTag("19.5</lat>", "<lat>"), "");
  EXPECT_EQ(ExtractXmlTag("<lat>1</lat><lat>2</lat>", "<lat>"), "1");
  EXPECT_EQ(ExtractXmlTag("", "<lat>"), "");
  // "Í" in UTF-8 is C3 8D; 8D is unassigned in the code page and must survive for the clean-up.
  EXPECT_EQ(DecodeReply("\xc3\x8d"), "\u00c3\u008d");
  EXPECT_EQ(CleanAddress(DecodeReply("\xc3\x8dndice \xc3\x89xito \xc3\x91u\xc3\xb1oa")), "Indice Exito \u00d1u\u00f1oa");
  EXPECT_EQ(CleanAddress("Calle 5.., Federal District.,"), "Calle 5., Cd. de Mexico,");
}
