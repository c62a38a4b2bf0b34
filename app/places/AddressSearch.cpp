/*
 * Answers a typed address: the text is normalised, a spelling of the capital is answered with
 * fixed coordinates, and any other text goes through the relay on the configured server, which
 * names the geocoder that is then asked for the text plus ",Mexico". The geocoder's reply is
 * written to a file in the data folder, read back, decoded from the Windows code page, and its
 * first address, latitude and longitude elements are taken. Unusable positions or foreign
 * addresses are rejected, and the address is tidied by an ordered table of replacements. Any
 * failing network step leaves the result at NetworkFailure.
 */
#include "app/places/AddressSearch.h"

#include <QFile>
#include <QHostAddress>
#include <QUrl>
#include <optional>
#include <utility>

#include "app/core/CoreContext.h"
#include "app/core/CoreSettings.h"
#include "app/core/TextHelpers.h"
#include "app/places/NumberText.h"
#include "platform/text/Cp1252.h"

namespace AddressSearch {
namespace {

// Compared whole against the already-normalised key; a spelling that only contains one of these
// does not count.
constexpr const char* kCapitalSpellings[] = {"MEXICO",           "DF",        "CD MEXICO",   "CD DE MEXICO",
                                             "CIUDAD DE MEXICO", "D F",       "MEXICO DF",   "MEXICO CITY",
                                             "CDMX",             "DF MEXICO"};

// Rows applied in order, every occurrence each.
const std::pair<std::string_view, std::string_view> kCleanUp[] = {
    {"Mexico City", "Cd. de Mexico"},
    {"Cdad de Mexico", "Cd. de Mexico"},
    {"Cdad de M\u00e9xico", "Cd. de Mexico"},
    {"Cdad. de Mexico", "Cd. de Mexico"},
    {"Cdad. de M\u00e9xico", "Cd. de Mexico"},
    {"Federal District", "Cd. de Mexico"},
    {"State of Mexico", "Edo. de Mexico"},
    {".,", ","},
    {",.", "."},
    {"..", "."},
    // The two characters a UTF-8 accented letter becomes when read in the code page.
    {"\u00c3\u00a1", "a"},
    {"\u00c3\u00a9", "e"},
    {"\u00c3\u2030", "E"},
    {"\u00c3\u00ad", "i"},
    {"\u00c3\u008d", "I"},
    {"\u00c3\u00b3", "o"},
    {"\u00c3\u201c", "O"},
    {"\u00c3\u00ba", "u"},
    {"\u00c3\u0161", "U"},
    {"\u00c3\u00b1", "\u00f1"},
    {"\u00c3\u2018", "\u00d1"},
    {"\u00c3", "A"},
};

// DecodeReply splits the bytes at these five values.
bool IsUnassigned(unsigned char b) { return b == 0x81 || b == 0x8D || b == 0x8F || b == 0x90 || b == 0x9D; }

// Removes tabs and line ends as well as spaces; a text of blanks only gives an empty string.
std::string TrimAll(std::string_view s) {
  const char* blanks = " \t\r\n";
  size_t b = s.find_first_not_of(blanks);
  if (b == std::string_view::npos) return {};
  return std::string(s.substr(b, s.find_last_not_of(blanks) - b + 1));
}

// "localhost" in any case, or an address literal in the loopback range; any other host name fails
// setAddress and is not loopback.
bool IsLoopback(const QString& host) {
  if (host.compare(QStringLiteral("localhost"), Qt::CaseInsensitive) == 0) return true;
  QHostAddress a;
  return a.setAddress(host) && a.isLoopback();
}

// The pass crosses the network only encrypted; the local machine (tests, a local relay) is the
// one place plain http may reach.
bool SafeForPass(const QUrl& server) {
  // https for any host; plain http only for the local machine.
  return server.scheme() == QLatin1String("https") ||
         (server.scheme() == QLatin1String("http") && IsLoopback(server.host()));
}

// A GET capped at maxBytes, through a client of its own so the shared one keeps its limits;
// nothing on any failure. The failure's text names the address, which may carry the pass, so
// it goes nowhere.
std::optional<QByteArray> Fetch(const CoreContext& app, const QString& url, qint64 maxBytes) {
  // A client of its own takes the shared client's timeout but sets its own reply cap.
  platform::inet::Inet inet;
  inet.setTimeoutMs(app.inet->timeoutMs());
  inet.setMaxReplyBytes(maxBytes);
  try {
    return inet.OpenURL(url);
  } catch (const platform::inet::InetError&) {
    return std::nullopt;
  }
}

// The reply file lives only while the search reads it.
struct ReplyFile {
  QString path;
  // The file is removed on every return from Search once the file object exists, including after
  // the reply has been parsed.
  ~ReplyFile() { QFile::remove(path); }
  void write(const QByteArray& bytes) const {
    QFile f(path);
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate)) f.write(bytes);
  }
  QByteArray read() const {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {};
    // Reads back no more than the geocoder reply cap; a file that cannot be opened reads as empty
    // and is then rejected by the parse.
    return f.read(kMaxGeocoderReplyBytes);
  }
};

// A number is unusable when blank, literally "0", or when its leading number converts to a
// coordinate of 0.
bool UnusableNumber(const std::string& text) {
  const std::string t = TextHelpers::Trim(text);
  // A position must fit the single it is kept in.
  return t.empty() || t == "0" || PlaceText::AsCoordinate(PlaceText::LeadingNumber(t)) == 0;
}

}  // namespace

bool IsCapital(const std::string& key) {
  for (const char* s : kCapitalSpellings)
    if (key == s) return true;
  return false;
}

// Runs of ordinary bytes are converted together; each unassigned byte is appended as the code
// point of its own value. The loop runs to i equal to the size to flush the last run: "A\x81B"
// converts "A", appends U+0081, then flushes "B".
std::string DecodeReply(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size() + bytes.size() / 8);
  size_t run = 0;
  for (size_t i = 0; i <= bytes.size(); ++i) {
    if (i < bytes.size() && !IsUnassigned(static_cast<unsigned char>(bytes[i]))) continue;
    out += platform::text::Cp1252ToUtf8(bytes.substr(run, i - run));
    if (i < bytes.size()) out += platform::text::CodePointsToUtf8(std::u32string(1, static_cast<unsigned char>(bytes[i])));
    run = i + 1;
  }
  return out;
}

// The tag carries its brackets; the end tag inserts "/" after "<", so "<lat>" looks for "</lat>",
// and only the first end tag after the first start tag counts.
std::string ExtractXmlTag(std::string_view reply, std::string_view tag) {
  if (tag.empty()) return {};
  const std::string endTag = "</" + std::string(tag.substr(1));
  size_t start = reply.find(tag);
  if (start == std::string_view::npos) return {};
  start += tag.size();
  size_t end = reply.find(endTag, start);
  if (end == std::string_view::npos) return {};
  return TrimAll(reply.substr(start, end - start));
}

std::string CleanAddress(std::string address) {
  for (auto [find, repl] : kCleanUp) address = TextHelpers::ReplaceAll(address, find, repl);
  return address;
}

// Parsed strictly; the scheme must be http or https and the host must equal the server's host
// ignoring case, while port and path are not compared. The trimmed text is returned as it is.
std::optional<QString> GeocoderAddress(const QByteArray& reply, const QUrl& server) {
  const QString text = QString::fromUtf8(reply).trimmed();
  const QUrl g(text, QUrl::StrictMode);
  if (!g.isValid() || g.host().isEmpty()) return std::nullopt;
  if (g.scheme() != QLatin1String("http") && g.scheme() != QLatin1String("https")) return std::nullopt;
  if (g.host().compare(server.host(), Qt::CaseInsensitive) != 0) return std::nullopt;
  return text;
}

Result ReadGeocoderReply(std::string_view bytes) {
  Result r;
  const std::string text = DecodeReply(bytes);
  const std::string address = ExtractXmlTag(text, "<formatted_address>");
  const std::string lat = ExtractXmlTag(text, "<lat>");
  const std::string lng = ExtractXmlTag(text, "<lng>");
  // Substring tests, so any address containing "USA" or "Philippines" is rejected.
  if (UnusableNumber(lng) || UnusableNumber(lat) || address.find("Philippines") != std::string::npos ||
      address.find("USA") != std::string::npos) {
    r.outcome = Outcome::Rejected;
    return r;
  }
  r.found = {CleanAddress(address), PlaceText::LeadingNumber(lat), PlaceText::LeadingNumber(lng)};
  // Only an address that is exactly "Mexico" after clean-up counts as naming just the country.
  r.outcome = r.found.FoundAddress == "Mexico" ? Outcome::OnlyCountry : Outcome::Found;
  return r;
}

QString RelayPass(const CoreContext& app) {
  return app.settings.GetSetting(CoreSettings::kAppName, CoreSettings::kServer, QLatin1String(kRelayPassKey),
                                 QLatin1String(kDefaultRelayPass));
}

Result Search(CoreContext& app, const std::string& typed) {
  Result r;
  // Blank input leaves the outcome Empty and sends nothing.
  if (TextHelpers::Trim(typed).empty()) return r;
  const std::string key = TextHelpers::NormalizeSearchText(typed);
  if (IsCapital(key)) {
    r.outcome = Outcome::Found;
    r.found = {"Ciudad de M\u00e9xico", 19.43276, -99.13259};
    return r;
  }

  // Set before any request so that every early return below reports NetworkFailure.
  r.outcome = Outcome::NetworkFailure;
  const QString base = app.core.product.ServerBaseUrl;
  const QUrl server(base);
  if (base.isEmpty() || !server.isValid() || !SafeForPass(server)) return r;
  // The pass is percent-encoded so characters such as "&" or "+" cannot break the query.
  const QString relay = base + QLatin1String(kRelayPath) + QStringLiteral("?Pass=") +
                        QString::fromLatin1(QUrl::toPercentEncoding(RelayPass(app)));
  const std::optional<QByteArray> named = Fetch(app, relay, kMaxRelayReplyBytes);
  if (!named) return r;
  const std::optional<QString> geocoder = GeocoderAddress(*named, server);
  if (!geocoder) return r;
  // The geocoder address is expected to carry a query already, since the address is appended after
  // "&address=".
  const QString query = QString::fromStdString(key + ",Mexico");
  const std::optional<QByteArray> reply =
      Fetch(app, *geocoder + QStringLiteral("&address=") + QString::fromLatin1(QUrl::toPercentEncoding(query)),
            kMaxGeocoderReplyBytes);
  if (!reply) return r;

  ReplyFile file{app.core.DataFolder + QLatin1Char('/') + QLatin1String(kReplyFile)};
  file.write(*reply);
  const QByteArray bytes = file.read();
  return ReadGeocoderReply(std::string_view(bytes.constData(), static_cast<size_t>(bytes.size())));
}

}  // namespace AddressSearch
