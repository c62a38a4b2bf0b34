/*
 * Loads the four town layers with their tile indexes and other names, draws haloed town labels
 * with a dot sized by zoom band, finds a town near a point, and searches towns by typed text. A
 * layer is named two ways: by its position 0 to 3 in MapFiles::kTownLayers, used by RecordsOf,
 * TilesOf and otherNames, and by its file number 31051 to 31054, which LayerOfFile turns into that
 * position. Only layers whose entry names index 31153 or 31154 have a tile index. Labels claim
 * space with ReserveLabelBox in the same MapState as the other renderers, so the drawing order
 * decides which label wins.
 */
#include "app/map/RenderingCities.h"

#include <QLocale>
#include <algorithm>
#include <iterator>
#include <span>

#include "app/core/NumberLocaleQt.h"
#include "app/core/TextHelpers.h"
#include "app/map/LabelBitmaps.h"
#include "app/map/MapTiles.h"

namespace RenderingCities {

using namespace MapView;
using MapFiles::CityRecord;
using platform::gdi::RGB;

namespace {

// Any position past 2, including the size_t of -1, yields c31054.
template <typename State>
auto& RecordsOf(State& s, size_t layer) {
  switch (layer) {
    case 0: return s.cities.c31051;
    case 1: return s.cities.c31052;
    case 2: return s.cities.c31053;
    default: return s.cities.c31054;
  }
}

// nullptr for a position past the table or for a tile index file other than the two held. The
// return type follows the constness of State.
template <typename State>
auto TilesOf(State& s, size_t layer) -> decltype(&s.cities.t31153) {
  if (layer >= MapFiles::kTownLayers.size()) return nullptr;
  switch (MapFiles::kTownLayers[layer].tileIndexFile) {
    case 31153: return &s.cities.t31153;
    case 31154: return &s.cities.t31154;
    default: return nullptr;
  }
}

// The layer of a town file (31051 to 31054), or -1.
int LayerOfFile(int file) {
  for (size_t l = 0; l < MapFiles::kTownLayers.size(); ++l)
    if (MapFiles::kTownLayers[l].file == file) return static_cast<int>(l);
  return -1;
}

}  // namespace

const std::vector<CityRecord>& TownRecords(const MapState& s, size_t layer) { return RecordsOf(s, layer); }
const std::vector<TileRange>* TownTiles(const MapState& s, size_t layer) { return TilesOf(s, layer); }

void LoadCities(const std::filesystem::path& folder, MapState& s) {
  const auto file = [&](int number) { return folder / (std::to_string(number) + ".stp"); };
  // Each index gets TileCount + 1 ranges, all {0, 0}, before its file is read.
  const size_t n = static_cast<size_t>(s.grid.TileCount) + 1;
  // Only tiled layers read an index, and all indexes are read before the records.
  for (size_t l = 0; l < MapFiles::kTownLayers.size(); ++l)
    if (std::vector<TileRange>* index = TilesOf(s, l)) {
      index->assign(n, TileRange{0, 0});
      MapFiles::ReadTileIndex(file(MapFiles::kTownLayers[l].tileIndexFile), *index);
    }
  for (size_t l = 0; l < MapFiles::kTownLayers.size(); ++l)
    MapFiles::ReadCityFile(file(MapFiles::kTownLayers[l].file), RecordsOf(s, l));
  std::vector<MapFiles::TownOtherNames> others;
  MapFiles::ReadTownOtherNames(folder / MapFiles::kTownOtherNamesFile, others);
  SetOtherNames(s, others);
}

void SetOtherNames(MapState& s, const std::vector<MapFiles::TownOtherNames>& towns) {
  // The held names are replaced, not merged.
  for (auto& names : s.cities.otherNames) names.clear();
  for (const MapFiles::TownOtherNames& t : towns) {
    const int l = LayerOfFile(t.file);
    if (l < 0) continue;
    const std::vector<CityRecord>& recs = RecordsOf(s, size_t(l));
    // A line is taken only when its record exists and the stored name equals the line's name
    // exactly. A line that does not match the loaded data is dropped.
    if (t.record >= recs.size() || recs[t.record].Name != t.name) continue;
    std::vector<std::vector<CityLayers::OtherName>>& names = s.cities.otherNames[size_t(l)];
    // A layer's lists grow to the layer's size only when a line lands in it, so untiled or
    // name-less layers may stay empty; SearchCities checks i < others.size().
    if (names.size() < recs.size()) names.resize(recs.size());
    // Each other name is kept beside its normalised key, and a name whose key is empty is dropped.
    for (const std::string& other : t.others)
      if (std::string k = TextHelpers::NormalizeSearchText(other); !k.empty())
        names[t.record].push_back({other, std::move(k)});
  }
}

namespace {

struct LayerStyle {
  // margin pads the label box on three sides, bottom is how far it reaches below the town, dx
  // shifts the dot, and radius and outline shape it.
  double margin, bottom, dx, radius;
  int32_t outline;
  bool doubleHalo;
};

// nullptr for anything but the four town files, which callers use to reject a layer.
const LayerStyle* Style(int layer) {
  static const LayerStyle s51{200, 500, -15, 60, RGB(80, 80, 80), true};
  static const LayerStyle s52{100, 400, -15, 45, RGB(80, 80, 80), false};
  static const LayerStyle s53{100, 400, -5, 30, RGB(110, 110, 110), false};
  static const LayerStyle s54{100, 400, -5, 30, RGB(150, 150, 150), false};
  switch (layer) {
    case 31051: return &s51;
    case 31052: return &s52;
    case 31053: return &s53;
    case 31054: return &s54;
  }
  return nullptr;
}

// The zoom band is the first bound at or above sc: 5000 gives 1, 11450 gives 2, and anything above
// 199855 gives 8.
int Column(double sc) {
  static const double bounds[8] = {3645, 6465, 11450, 20290, 35945, 63680, 112810, 199855};
  for (int i = 0; i < 8; ++i)
    if (sc <= bounds[i]) return i;
  return 8;
}

// For layer 31052 at sc = 5000 the band is 1, so the size is 9. Layers 31053 and 31054 darken in
// the higher bands.
void FontFor(int layer, double sc, double& size, int32_t& colour) {
  int k = Column(sc);
  static const int s51[9] = {11, 12, 13, 14, 15, 16, 17, 18, 18};
  static const int s52[9] = {8, 9, 10, 11, 12, 13, 14, 16, 16};
  static const int s53[9] = {7, 7, 7, 8, 8, 9, 10, 11, 12};
  static const int s54[9] = {7, 7, 7, 7, 7, 7, 8, 9, 10};
  switch (layer) {
    case 31051: size = s51[k], colour = RGB(30, 30, 30); break;
    case 31052: size = s52[k], colour = RGB(30, 30, 30); break;
    case 31053: size = s53[k], colour = k <= 3 ? RGB(90, 90, 90) : RGB(60, 60, 60); break;
    default:
      size = s54[k];
      colour = k <= 4 ? RGB(110, 110, 110) : k == 5 ? RGB(100, 100, 100) : RGB(90, 90, 90);
  }
}

// For a file outside kTownLayers, LayerOfFile gives -1. The size_t of -1 then reaches c31054 here
// and nullptr in Index, so callers check Style first.
const std::vector<CityRecord>& Layer(const MapState& s, int file) { return RecordsOf(s, size_t(LayerOfFile(file))); }

const std::vector<TileRange>* Index(const MapState& s, int file) { return TilesOf(s, size_t(LayerOfFile(file))); }

}  // namespace

void DrawCityLabels(MapState& s, int layer, PictureBox& t) {
  const LayerStyle* st = Style(layer);
  if (!st) return;
  s.Step("CityLabels", [&] {
    const auto& recs = Layer(s, layer);
    double size;
    int32_t colour;
    FontFor(layer, s.view.Scale, size, colour);
    SetPen(platform::gdi::FillSolid, RGB(255, 255, 255), platform::gdi::DrawSolid, t.ForeColor, 1, t);
    t.FontName = "Tahoma";
    t.FontBold = false;
    t.FontSize = size;
    auto one = [&](size_t i) {
      const CityRecord& c = recs[i];
      // Towns outside the view are skipped before any text is measured.
      if (!IsPointInView(s.view, c.Lon, c.Lat, s.map)) return true;
      double x = LonToMapX(s.view, c.Lon), y = LatToMapY(s.view, c.Lat);
      double w = CLng(t.TextWidth(c.Name));
      // For 31051 with margin 200 and bottom 500, a 1000-wide name at (5000, 3000) claims (4300,
      // 2800) to (5700, 3500). When ReserveLabelBox returns true, neither the dot nor the name is
      // drawn.
      if (ReserveLabelBox(s, CLng(x - w / 2 - st->margin), CLng(y - st->margin), CLng(x + w / 2 + st->margin),
                          CLng(y + st->bottom)))
        return true;
      t.FillStyle = platform::gdi::FillSolid;
      t.FillColor = RGB(255, 255, 255);
      // With dx = -15, the dot is centred at (x - 15, y + 15), filled white.
      t.Circle(x + st->dx, y - st->dx, st->radius, st->outline);
      // The name is centred on the town, 80 below it.
      double ox = x - w / 2, oy = y + 80;
      static const int dirs[8][2] = {{1, 1}, {-1, -1}, {1, -1}, {-1, 1}, {1, 0}, {-1, 0}, {0, -1}, {0, 1}};
      t.ForeColor = kLand;
      static const int both[2] = {30, 15};
      // A double halo prints an eight-way ring at distance 30 and then one at 15; otherwise only
      // the ring at 15.
      for (int d : std::span<const int>(st->doubleHalo ? both : both + 1, st->doubleHalo ? 2 : 1))
        for (const auto& v : dirs) {
          t.CurrentX = ox + v[0] * d;
          t.CurrentY = oy + v[1] * d;
          t.Print(c.Name);
        }
      t.ForeColor = colour;
      t.CurrentX = ox;
      t.CurrentY = oy;
      t.Print(c.Name);
      return true;
    };
    // The largest towns claim their label space first.
    switch (MapFiles::kTownLayers[size_t(LayerOfFile(layer))].order) {
      case MapFiles::TownOrder::LargestLast:
        for (size_t i = recs.size(); i-- > 0;) one(i);
        break;
      case MapFiles::TownOrder::LargestFirst:
        for (size_t i = 0; i < recs.size(); ++i) one(i);
        break;
      // Index is dereferenced unchecked, so a ByTile layer must have a tile index. one always
      // returns true.
      case MapFiles::TownOrder::ByTile:
        for (int32_t tile : s.VisibleTiles)
          if (!ForEachInTile(*Index(s, layer), recs.size(), tile, one)) return;
    }
  });
}

// On a tiled layer only the tile holding (x, y) is searched, otherwise the whole layer. The first
// town within range in walk order is taken, which need not be the closest. name and state change
// only on a hit.
int FindNearestCity(const MapState& s, int layer, int32_t& x, int32_t& y, std::string& name, std::string& state) {
  if (!Style(layer)) return -1;
  const auto& recs = Layer(s, layer);
  int found = -1;
  auto test = [&](size_t i) {
    const CityRecord& c = recs[i];
    int32_t cx = LonToMapX(s.view, c.Lon), cy = LatToMapY(s.view, c.Lat);
    if (PlanarDistance(float(x), float(y), float(cx), float(cy)) < 100) {
      x = cx;
      y = cy;
      name = TextHelpers::NormalizePlaceName(c.Name);
      state = TextHelpers::NormalizePlaceName(c.State);
      found = static_cast<int>(i);
      // Returning false ends the walk at the first hit.
      return false;
    }
    return true;
  };
  if (const auto* index = Index(s, layer)) {
    int32_t t = TileOfPoint(s.grid, float(MapXToLon(s.view, x)), float(MapYToLat(s.view, y)));
    ForEachInTile(*index, recs.size(), t, test);
  } else {
    for (size_t i = 0; i < recs.size(); ++i)
      if (!test(i)) break;
  }
  return found;
}

bool NamedAs(const std::string& name, const std::string& key) {
  // "VICTORIA" is named by "CIUDAD VICTORIA", "CD VICTORIA" and "CD  VICTORIA", as well as by
  // itself.
  return name == key || name == "CIUDAD " + key || name == "CD  " + key || name == "CD " + key;
}

namespace {

// The typed text as the names are matched against it.
class TypedText {
 public:
  // bare_ is the text without joining words. longest_ is its first longest word, used as a cheap
  // test before a name is stripped.
  explicit TypedText(const std::string& key) : key_(key), bare_(TextHelpers::WithoutJoiningWords(key)) {
    // Of one word, the text reads the same without joining words in any name.
    byWords_ = bare_.find(' ') != std::string::npos;
    for (std::string_view w : TextHelpers::Split(bare_, " "))
      if (w.size() > longest_.size()) longest_ = std::string(w);
  }

  NameMatch Match(const std::string& name) const {
    NameMatch m = NameMatch::None;
    // The plain comparison: Exact when NamedAs holds, Begins when the text starts the name,
    // otherwise Within.
    if (const size_t at = name.find(key_); at != std::string::npos)
      m = NamedAs(name, key_) ? NameMatch::Exact : at == 0 ? NameMatch::Begins : NameMatch::Within;
    // Without its joining words a name holds every word of the text: a name that lacks the
    // longest one is passed over before it is taken apart.
    if (m == NameMatch::Exact || !byWords_ || name.find(longest_) == std::string::npos) return m;
    const std::string bare = TextHelpers::WithoutJoiningWords(name);
    const size_t at = bare.find(bare_);
    if (at == std::string::npos) return m;
    // The result is the better of the plain and the stripped match, by enum order. A stripped name
    // of the same size as bare_ that holds it equals it, hence Exact. For example, "Cuautla de
    // Morelos" against "Cuautla Morelos" fails plainly but becomes Exact once stripped.
    return std::max(m, bare.size() == bare_.size() ? NameMatch::Exact : at == 0 ? NameMatch::Begins : NameMatch::Within);
  }

 private:
  std::string key_;
  std::string bare_;
  std::string longest_;
  bool byWords_ = false;
};

}  // namespace

CitySearch SearchCities(const MapState& s, const std::string& key, const std::function<void(int, int)>& progress) {
  CitySearch out;
  // A search text of one character or none lists nothing.
  size_t chars = 0;
  // This counts UTF-8 characters by skipping continuation bytes, so a single accented letter still
  // counts as one.
  for (unsigned char c : key)
    if ((c & 0xC0) != 0x80) ++chars;
  if (chars <= 1) return out;
  constexpr size_t kCut = 1000;
  int total = 0;
  // The total across all four layers is the progress maximum. running goes on across layers rather
  // than restarting per file.
  for (size_t l = 0; l < MapFiles::kTownLayers.size(); ++l) total += static_cast<int>(TownRecords(s, l).size());
  const QLocale& locale = ShownLocale();
  int running = 0;
  size_t added = 0;
  std::vector<CityRow> exactPastCut;
  const TypedText typed(key);
  // Past the cut the walk goes on for the towns named as typed only.
  for (size_t l = 0; l < MapFiles::kTownLayers.size(); ++l) {
    const std::vector<CityRecord>& f = TownRecords(s, l);
    const std::vector<std::vector<CityLayers::OtherName>>& others = s.cities.otherNames[l];
    for (size_t i = 0; i < f.size(); ++i) {
      ++running;
      if (i % 100 == 0 && progress) progress(total, running);
      const CityRecord& c = f[i];
      // The town's own name is normalised here, while its other names use the keys stored by
      // SetOtherNames.
      const NameMatch own = typed.Match(TextHelpers::NormalizeSearchText(c.Name));
      NameMatch best = own;
      const CityLayers::OtherName* foundAs = nullptr;
      if (i < others.size())
        for (const CityLayers::OtherName& o : others[i])
          if (const NameMatch m = typed.Match(o.key); m > best) best = m, foundAs = &o;
      // Once kCut rows are held, only Exact matches go on, into exactPastCut.
      if (best == NameMatch::None || (added >= kCut && best != NameMatch::Exact)) continue;
      CityRow row;
      row.Name = TextHelpers::NormalizePlaceName(c.Name);
      row.State = TextHelpers::NormalizePlaceName(c.State);
      row.Lon = c.Lon;
      row.Lat = c.Lat;
      row.Layer = static_cast<int>(l) + 1;
      row.Record = i;
      row.Match = best;
      if (foundAs) row.FoundAs = foundAs->name;
      // Coordinates are written in the shown locale with 9 significant digits.
      row.LonText = locale.toString(double(c.Lon), 'g', 9).toStdString();
      row.LatText = locale.toString(double(c.Lat), 'g', 9).toStdString();
      if (added < kCut) {
        out.rows.push_back(std::move(row));
        ++added;
      } else {
        exactPastCut.push_back(std::move(row));
      }
    }
  }
  // The towns named as typed past the cut take the places of the last ones that are not.
  size_t taken = 0;
  std::vector<char> dropped(out.rows.size());
  // Walking back from the end, one non-Exact row is marked for each exact row past the cut. With
  // only 2 such rows and 5 exact rows waiting, 2 are dropped, 2 are appended, and the other 3 are
  // lost, so the count never passes 1,000.
  for (size_t j = out.rows.size(); j-- > 0 && taken < exactPastCut.size();)
    if (out.rows[j].Match != NameMatch::Exact) dropped[j] = 1, ++taken;
  size_t j = 0;
  // j is the position of the row the predicate is given.
  std::erase_if(out.rows, [&](const CityRow&) { return dropped[j++]; });
  out.rows.insert(out.rows.end(), std::make_move_iterator(exactPastCut.begin()),
                  std::make_move_iterator(exactPastCut.begin() + static_cast<std::ptrdiff_t>(taken)));
  // The flag is set once 999 or more rows were added before the cut.
  out.showLimitMessage = added >= kCut - 1;
  // The stable sort keeps the file order, and the exact rows appended at the end, within each
  // state.
  std::stable_sort(out.rows.begin(), out.rows.end(), [](const CityRow& a, const CityRow& b) { return a.State < b.State; });
  return out;
}

}  // namespace RenderingCities
