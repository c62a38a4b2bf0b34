/*
 * Routes each fixed city pair on a data folder's network and reports its distance and time beside
 * the public figures. RouteAll loads the network, sets the five class speeds, loads the attributes
 * and binds one fastest-route calculator. It then snaps each pair's two centres to links with
 * SnapOf and routes between those link positions. A loaded network gives one entry per pair, in
 * Pairs() order, with routed false where routing failed.
 */
#include <cmath>
#include <cstdlib>

#include "engine/calc/TKVcalc.h"
#include "engine/network/TKVnetBase.h"
#include "tools/databuild/CityPairs.h"

namespace citypairs {
namespace {

constexpr Place kCdmx{"Ciudad de México", -99.1332, 19.4326}, kQueretaro{"Querétaro", -100.3899, 20.5888},
    kMonterrey{"Monterrey", -100.3161, 25.6866}, kNuevoLaredo{"Nuevo Laredo", -99.5075, 27.4763},
    kMerida{"Mérida", -89.6237, 20.9674}, kCancun{"Cancún", -86.8515, 21.1619},
    kCuliacan{"Culiacán", -107.3940, 24.8091}, kMazatlan{"Mazatlán", -106.4111, 23.2494},
    kPuebla{"Puebla", -98.2063, 19.0414}, kGuadalajara{"Guadalajara", -103.3496, 20.6597},
    kJuarez{"Ciudad Juárez", -106.4245, 31.6904}, kChihuahua{"Chihuahua", -106.0691, 28.6353},
    kHermosillo{"Hermosillo", -110.9559, 29.0730}, kNogales{"Nogales", -110.9381, 31.3086},
    kLeon{"León", -101.6860, 21.1250}, kSanLuis{"San Luis Potosí", -100.9855, 22.1565},
    kSaltillo{"Saltillo", -101.0053, 25.4232}, kTorreon{"Torreón", -103.4068, 25.5428},
    kVeracruz{"Veracruz", -96.1342, 19.1738}, kXalapa{"Xalapa", -96.9102, 19.5438},
    kVillahermosa{"Villahermosa", -92.9303, 17.9892}, kAguascalientes{"Aguascalientes", -102.2916, 21.8853},
    kZacatecas{"Zacatecas", -102.5832, 22.7709}, kTepic{"Tepic", -104.8946, 21.5042};

// Link 0 marks a centre that did not snap; percent is the position along the link passed to
// RouteDyn, and km is what ends up in snapKmA or snapKmB.
struct Snap {
  int32_t link = 0;
  double percent = 0, km = 0;
};

// The location the program routes from (kept off the link's ends) and how far the point lies from it.
Snap SnapOf(kvnet::TKVnetBase& net, const Place& p) {
  Snap s;
  int32_t side = 0;
  double dist = 0, x = 0, y = 0, exact = 0;
  // Both lookups must succeed: a nonzero return from either leaves link 0, and km then stays 0.
  if (net.Coordinate2Location(p.lon, p.lat, s.link, exact, side, dist, x, y) != 0 ||
      net.Coordinate2LocationSimple(p.lon, p.lat, s.link, s.percent) != 0)
    s.link = 0;
  if (s.link > 0) s.km = net.AirDistanceKm(p.lon, p.lat, x, y);
  return s;
}

}  // namespace

const std::vector<Pair>& Pairs() {
  // Built once, on the first call; each Pair holds its own copies of the two Place values.
  static const std::vector<Pair> pairs = {
      {kCdmx, kQueretaro, 215, 2.5},        {kMonterrey, kNuevoLaredo, 225, 2.5},
      {kMerida, kCancun, 305, 3.5},         {kCuliacan, kMazatlan, 220, 2.5},
      {kCdmx, kPuebla, 135, 2.0},           {kGuadalajara, kMonterrey, 790, 8.5},
      {kGuadalajara, kCdmx, 540, 5.5},      {kChihuahua, kJuarez, 370, 3.75},
      {kHermosillo, kNogales, 280, 3.0},    {kLeon, kGuadalajara, 220, 2.5},
      {kSanLuis, kQueretaro, 205, 2.25},    {kSaltillo, kTorreon, 260, 2.75},
      {kVeracruz, kXalapa, 105, 1.5},       {kVillahermosa, kMerida, 555, 6.5},
      {kAguascalientes, kZacatecas, 125, 1.5}, {kTepic, kGuadalajara, 210, 2.5},
  };
  return pairs;
}

std::filesystem::path BundledFolder() {
  if (const char* env = std::getenv("TRAMANTA_BUNDLED_DATA"); env && *env) return env;
  return std::filesystem::canonical("/proc/self/exe").parent_path() / "DataMex2";
}

bool Routed::Inside() const {
  // Example: public 215 km and 2.5 h accept 1.875 to 3.75 h and 172 to 258 km; a pair that was not
  // routed is never inside.
  return routed && HoursRatio() >= kTimeLow && HoursRatio() <= kTimeHigh && std::fabs(KmRatio() - 1) <= kDistanceBand;
}

std::vector<Routed> RouteAll(const std::filesystem::path& folder, std::string& error) {
  kvnet::TKVnetBase net;
  net.SetDirectory(folder.string());
  if (!std::filesystem::exists(folder / "node.bin") || net.NWLoad() != 0) {
    error = "no network in " + folder.string();
    return {};
  }
  net.SetMode(4);  // no closures
  // c runs from 1 to 5 and reads kMediaSpeeds[0] to [4], so class 1 gets 100 km/h and class 5 gets
  // 20 km/h.
  for (int16_t c = 1; c <= 5; ++c) net.SetSpeed(c, kMediaSpeeds[c - 1]);
  if (net.AttributeLoad(true) != 0) {
    error = "the attributes of " + folder.string() + " did not load";
    return {};
  }
  kvnet::TKVcalc calc;
  calc.BindNet(&net);
  calc.SetFastest();
  calc.ExtraVarCreate();
  std::vector<Routed> out;
  for (const Pair& p : Pairs()) {
    Routed r;
    r.pair = p;
    const Snap a = SnapOf(net, p.a), b = SnapOf(net, p.b);
    r.snapKmA = a.km;
    r.snapKmB = b.km;
    int32_t f1 = 0, f2 = 0, length = 0;
    float km = 0;
    // A failed snap skips routing and gives -1, which marks the pair unrouted like a negative
    // return; km and hours then stay 0. A result of 150 minutes becomes 2.5 hours.
    const float minutes =
        a.link > 0 && b.link > 0 ? calc.RouteDyn(a.link, b.link, a.percent, b.percent, f1, f2, length, km) : -1;
    r.routed = minutes >= 0;
    if (r.routed) {
      r.km = km;
      r.hours = minutes / 60.0;
    }
    out.push_back(r);
  }
  return out;
}

}  // namespace citypairs
