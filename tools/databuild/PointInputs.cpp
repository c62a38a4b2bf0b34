/*
 * Readers for the small table inputs. Fuel stations come from an XML catalogue scanned by plain
 * string search. GeoNames postal rows come from a tab-separated file, optionally inside a zip read
 * through GDAL's virtual file system, and the NOM-012 table comes from a comma-separated file.
 * PostalCodeRecords folds the postal rows into one record per code, and AirportName rewrites
 * English airport names into Spanish order.
 */
#include "tools/databuild/PointInputs.h"

#include <cpl_vsi.h>
#include <cpl_conv.h>

#include <algorithm>
#include <charconv>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>

#include "tools/databuild/VectorReader.h"

namespace databuild {

namespace {

std::string ReadAll(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  if (!in) throw InputError("cannot open " + p.string());
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// The text between <tag> and </tag> starting the search at pos, XML entities decoded.
bool TagText(const std::string& s, const std::string& tag, size_t from, size_t to, std::string& out) {
  const std::string open = "<" + tag + ">", close = "</" + tag + ">";
  const size_t a = s.find(open, from);
  // The open tag must start before to, and the close tag must start no later than to, so a tag of
  // the next place is never taken.
  if (a == std::string::npos || a >= to) return false;
  const size_t b = s.find(close, a);
  if (b == std::string::npos || b > to) return false;
  std::string raw = s.substr(a + open.size(), b - a - open.size());
  out.clear();
  for (size_t i = 0; i < raw.size(); ++i) {
    if (raw[i] == '&') {
      // Only these five entities are decoded; any other ampersand is copied as it stands.
      static const std::pair<const char*, char> ents[] = {{"&amp;", '&'}, {"&lt;", '<'}, {"&gt;", '>'}, {"&quot;", '"'}, {"&apos;", '\''}};
      bool done = false;
      for (auto [e, c] : ents)
        if (raw.compare(i, std::char_traits<char>::length(e), e) == 0) {
          out += c;
          i += std::char_traits<char>::length(e) - 1;
          done = true;
          break;
        }
      if (done) continue;
    }
    out += raw[i] == '\n' || raw[i] == '\r' ? ' ' : raw[i];
  }
  return true;
}

bool ParseDouble(const std::string& s, double& v) {
  const char* b = s.data();
  const char* e = s.data() + s.size();
  while (b < e && *b == ' ') ++b;
  auto r = std::from_chars(b, e, v);
  // Leading spaces are skipped, but the number must run to the end: "19.5" parses, while "19.5 "
  // and "" do not.
  return r.ec == std::errc() && r.ptr == e;
}

std::vector<std::string> Split(const std::string& line, char sep) {
  std::vector<std::string> out;
  std::string cur;
  for (char c : line) {
    // Empty fields are kept, so "a\t\tb" gives three fields; carriage returns are dropped wherever
    // they occur.
    if (c == sep) {
      out.push_back(cur);
      cur.clear();
    } else if (c != '\r') {
      cur += c;
    }
  }
  out.push_back(cur);
  return out;
}

// A row the postal-code file can hold: a code of 1 to 5 digits (the program reads codes as numbers
// up to 99,999) and texts no wider than the columns of GeoNames' format (place 180 characters,
// admin names 100, codes 20); a wider one is a broken row, and would not fit a record either.
bool PostalRowFits(const std::vector<std::string>& c) {
  const std::string& code = c[1];
  if (code.size() > 5 || code.find_first_not_of("0123456789") != std::string::npos) return false;
  auto chars = [](const std::string& s) {
    // Counts UTF-8 characters by skipping continuation bytes (10xxxxxx): "México" is 7 bytes but 6
    // characters.
    return static_cast<size_t>(std::count_if(s.begin(), s.end(), [](char ch) { return (ch & 0xC0) != 0x80; }));
  };
  // Widths of columns 0 to 8: country code, postal code, place, then a name and code pair for each
  // of three admin levels.
  constexpr size_t kWidth[] = {2, 20, 180, 100, 20, 100, 20, 100, 20};
  for (size_t i = 0; i < std::size(kWidth) && i < c.size(); ++i)
    if (chars(c[i]) > kWidth[i]) return false;
  return true;
}

}  // namespace

std::vector<FuelStation> ReadFuelStations(const std::filesystem::path& xml) {
  const std::string s = ReadAll(xml);
  // A file cut short (a download stopped halfway) does not close its list: refused, never read in part.
  const size_t last = s.rfind("</places>");
  if (last == std::string::npos) throw InputError("fuel stations file cut short (no closing </places>): " + xml.string());
  std::vector<FuelStation> out;
  size_t pos = 0;
  // Places after the last closing tag are not read; each place is bounded by its own closing tag,
  // which must come no later than that last one.
  while ((pos = s.find("<place ", pos)) != std::string::npos && pos < last) {
    const size_t end = s.find("</place>", pos);
    if (end == std::string::npos || end > last) throw InputError("fuel stations file with an unclosed place: " + xml.string());
    FuelStation st;
    std::string x, y;
    // A place counts only when both x and y are found and parse in full; the name is optional and
    // stays empty when absent.
    if (TagText(s, "x", pos, end, x) && TagText(s, "y", pos, end, y) && ParseDouble(x, st.pos.lon) &&
        ParseDouble(y, st.pos.lat)) {
      TagText(s, "name", pos, end, st.name);
      out.push_back(std::move(st));
    }
    pos = end;
  }
  return out;
}

std::vector<PostalRow> ReadGeoNamesPostalRows(const std::filesystem::path& path, size_t* skipped) {
  // For a zip, GDAL's /vsizip/ path opens MX.txt inside the archive.
  const std::string vsi = path.extension() == ".zip" ? "/vsizip/" + path.string() + "/MX.txt" : path.string();
  VSILFILE* f = VSIFOpenL(vsi.c_str(), "rb");
  if (!f) throw InputError("cannot open postal codes " + vsi);
  std::vector<PostalRow> out;
  if (skipped) *skipped = 0;
  while (const char* line = CPLReadLineL(f)) {
    const std::vector<std::string> c = Split(line, '\t');
    // Short rows, other countries and rows without a code are passed over without being counted in
    // skipped.
    if (c.size() < 11 || c[0] != "MX" || c[1].empty()) continue;
    if (!PostalRowFits(c)) {
      if (skipped) ++*skipped;
      continue;
    }
    PostalRow r;
    r.code = c[1];
    r.place = c[2];
    r.state = c[3];
    r.stateIso = c[4];
    r.municipality = c[5];
    r.municipalityCode = c[6];
    r.town = c[7];
    // Column 9 is latitude and column 10 longitude; hasPos needs both to parse.
    r.hasPos = ParseDouble(c[9], r.pos.lat) && ParseDouble(c[10], r.pos.lon);
    // The accuracy column is optional; a failed parse leaves 0, meaning unknown.
    if (c.size() > 11) std::from_chars(c[11].data(), c[11].data() + c[11].size(), r.accuracy);
    out.push_back(std::move(r));
  }
  VSIFCloseL(f);
  return out;
}

std::vector<RenderingZipCodes::ZipCodeRecord> PostalCodeRecords(const std::vector<PostalRow>& rows) {
  struct Acc {
    std::string place, state;
    double lat = 0, lon = 0;
    int n = 0;
  };
  // std::map keeps one accumulator per code and yields the records in code string order.
  std::map<std::string, Acc> codes;
  for (const PostalRow& row : rows) {
    Acc& a = codes[row.code];
    // The first row of a code decides its place and state; later rows only add to the mean.
    if (a.place.empty()) a.place = !row.municipality.empty() ? row.municipality : row.place;
    if (a.state.empty()) a.state = row.state;
    if (row.hasPos) {
      a.lat += row.pos.lat;
      a.lon += row.pos.lon;
      ++a.n;
    }
  }
  std::vector<RenderingZipCodes::ZipCodeRecord> out;
  for (const auto& [code, a] : codes) {
    RenderingZipCodes::ZipCodeRecord r;
    r.Code = code;
    r.Place = a.place;
    r.State = a.state;
    // A code whose rows have no position keeps the record's default coordinates.
    if (a.n > 0) {
      r.Lat = static_cast<float>(a.lat / a.n);
      r.Lon = static_cast<float>(a.lon / a.n);
    }
    out.push_back(std::move(r));
  }
  return out;
}

std::string AirportName(std::string name) {
  static const std::string kSpanish = "Internacional", kAirport = "Aeropuerto ";
  // Spanish puts the word first ("Internacional General Rafael Buelna"), or right after a leading
  // "Aeropuerto".
  const size_t front = name.rfind(kAirport, 0) == 0 ? kAirport.size() : 0;
  // A match is a whole word only when it follows the start or a space, and is followed by the end,
  // a space or a stop.
  auto wholeAt = [&](size_t at, size_t size) {
    const size_t end = at + size;
    return (at == 0 || name[at - 1] == ' ') && (end == name.size() || name[end] == ' ' || name[end] == '.');
  };
  // placed is true when "Internacional" already stands at front; every English word found is then
  // removed.
  bool found = false, placed = name.compare(front, kSpanish.size(), kSpanish) == 0 && wholeAt(front, kSpanish.size());
  for (const std::string english : {"International", "Int'l"}) {
    for (size_t at = name.find(english); at != std::string::npos; at = name.find(english, at)) {
      if (!wholeAt(at, english.size())) {
        at += english.size();
        continue;
      }
      found = true;
      if (at == front && !placed) {
        // Already where Spanish has it; a stop after it stays.
        name.replace(at, english.size(), kSpanish);
        at += kSpanish.size();
        placed = true;
      } else {
        // Elsewhere the word goes with the space before it; a stop after it stays where it stood.
        name.erase(at - 1, english.size() + 1);
        --at;
      }
    }
  }
  // The space after the inserted word is added only when text follows the insertion point.
  if (found && !placed) name.insert(front, front < name.size() ? kSpanish + " " : kSpanish);
  return name;
}

NomTable::VehicleClassTable ReadNom012Csv(const std::filesystem::path& csv) {
  std::istringstream in(ReadAll(csv));
  NomTable::VehicleClassTable table{};
  std::string line;
  std::getline(in, line);  // header
  while (std::getline(in, line)) {
    const std::vector<std::string> c = Split(line, ',');
    if (c.size() < 14) continue;
    int row = -1;
    std::from_chars(c[0].data(), c[0].data() + c[0].size(), row);
    // Rows with an unparsable or out-of-range index are skipped. A repeated index overwrites the
    // earlier row, and indexes never given keep their value-initialized entries.
    if (row < 0 || row >= NomTable::kClassRows) continue;
    NomTable::VehicleClass& v = table[static_cast<size_t>(row)];
    v.Tipo = c[1];
    int axles = 0, tyres = 0;
    std::from_chars(c[2].data(), c[2].data() + c[2].size(), axles);
    std::from_chars(c[3].data(), c[3].data() + c[3].size(), tyres);
    v.Ejes = static_cast<int16_t>(axles);
    v.Llantas = static_cast<int16_t>(tyres);
    v.MaxWeight.fill(kUnknownLimit);
    v.MaxLength.fill(kUnknownLimit);
    // Columns 4 to 8 hold weights and 9 to 13 lengths, five each; a blank or unparsable cell keeps
    // kUnknownLimit.
    for (size_t k = 0; k < 5; ++k) {
      double d = 0;
      if (ParseDouble(c[4 + k], d)) v.MaxWeight[k] = static_cast<float>(d);
      if (ParseDouble(c[9 + k], d)) v.MaxLength[k] = static_cast<float>(d);
    }
  }
  return table;
}

}  // namespace databuild
