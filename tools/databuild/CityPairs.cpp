// tramanta-citypairs: routes city pairs on a data folder with the engine and the program's "Media"
// class speeds and prints distance and time beside approximate public road figures (their sources
// are in tools/databuild/README.md). A table to read, like the benchmarks; nothing is asserted.
//
//   tramanta-citypairs [data folder]
// The folder is the argument, TRAMANTA_BUNDLED_DATA, or DataMex2 beside the program.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/calc/TKVcalc.h"
#include "engine/network/TKVnetBase.h"

namespace fs = std::filesystem;

namespace {

struct Place {
  const char* name;
  double lon, lat;  // the town centre (main square)
};

struct Pair {
  Place a, b;
  double publicKm, publicHours;
};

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

// Public road distance (km) and drive time (h), rounded as route planners give them.
const std::vector<Pair> kPairs = {
    {kCdmx, kQueretaro, 215, 2.5},        {kMonterrey, kNuevoLaredo, 225, 2.5},
    {kMerida, kCancun, 305, 3.5},         {kCuliacan, kMazatlan, 220, 2.5},
    {kCdmx, kPuebla, 135, 2.0},           {kGuadalajara, kMonterrey, 790, 8.5},
    {kGuadalajara, kCdmx, 540, 5.5},      {kChihuahua, kJuarez, 370, 3.75},
    {kHermosillo, kNogales, 280, 3.0},    {kLeon, kGuadalajara, 220, 2.5},
    {kSanLuis, kQueretaro, 205, 2.25},    {kSaltillo, kTorreon, 260, 2.75},
    {kVeracruz, kXalapa, 105, 1.5},       {kVillahermosa, kMerida, 555, 6.5},
    {kAguascalientes, kZacatecas, 125, 1.5}, {kTepic, kGuadalajara, 210, 2.5},
};

constexpr float kMediaSpeeds[] = {100, 70, 50, 35, 20};  // km/h by speed class
constexpr double kTimeLow = 0.75, kTimeHigh = 1.5, kDistanceBand = 0.20;

fs::path DataFolder(int argc, char** argv) {
  if (argc > 1) return argv[1];
  if (const char* env = std::getenv("TRAMANTA_BUNDLED_DATA"); env && *env) return env;
  return fs::canonical("/proc/self/exe").parent_path() / "DataMex2";
}

struct Snap {
  int32_t link = 0;
  double percent = 0, km = 0;
};

// The location the program routes from (kept off the link's ends) and how far the point lies from it.
Snap SnapOf(kvnet::TKVnetBase& net, const Place& p) {
  Snap s;
  int32_t side = 0;
  double dist = 0, x = 0, y = 0, exact = 0;
  if (net.Coordinate2Location(p.lon, p.lat, s.link, exact, side, dist, x, y) != 0 ||
      net.Coordinate2LocationSimple(p.lon, p.lat, s.link, s.percent) != 0)
    s.link = 0;
  if (s.link > 0) s.km = net.AirDistanceKm(p.lon, p.lat, x, y);
  return s;
}

// Pads to a width in characters, not bytes (the names are UTF-8).
std::string Padded(std::string text, size_t width) {
  size_t chars = 0;
  for (unsigned char c : text) chars += (c & 0xC0) != 0x80;
  if (chars < width) text.append(width - chars, ' ');
  return text;
}

}  // namespace

int main(int argc, char** argv) {
  const fs::path folder = DataFolder(argc, argv);
  kvnet::TKVnetBase net;
  net.SetDirectory(folder.string());
  if (!fs::exists(folder / "node.bin") || net.NWLoad() != 0) {
    std::fprintf(stderr, "tramanta-citypairs: no network in %s\n", folder.string().c_str());
    return 1;
  }
  net.SetMode(4);  // no closures
  for (int16_t c = 1; c <= 5; ++c) net.SetSpeed(c, kMediaSpeeds[c - 1]);
  if (net.AttributeLoad(true) != 0) {
    std::fprintf(stderr, "tramanta-citypairs: the attributes of %s did not load\n", folder.string().c_str());
    return 1;
  }
  kvnet::TKVcalc calc;
  calc.BindNet(&net);
  calc.SetFastest();
  calc.ExtraVarCreate();

  std::printf("Fastest routes, town centre to town centre, on %s (speeds 100/70/50/35/20 km/h)\n",
              folder.string().c_str());
  std::printf("bounds: time %.2f-%.2f x the public time, distance within +/-%.0f %%\n\n", kTimeLow, kTimeHigh,
              kDistanceBand * 100);
  std::printf("%-36s %8s %7s %8s %7s %7s %7s %9s  %s\n", "trip", "pub km", "pub h", "net km", "net h", "km x",
              "h x", "snap km", "");
  int outside = 0;
  for (const Pair& p : kPairs) {
    const std::string trip = Padded(std::string(p.a.name) + " - " + p.b.name, 36);
    const Snap a = SnapOf(net, p.a), b = SnapOf(net, p.b);
    int32_t f1 = 0, f2 = 0, length = 0;
    float km = 0;
    const float minutes = a.link > 0 && b.link > 0 ? calc.RouteDyn(a.link, b.link, a.percent, b.percent, f1, f2, length, km) : -1;
    if (minutes < 0) {
      std::printf("%s %8.0f %7.2f %8s %7s %7s %7s %4.1f/%-4.1f  no route\n", trip.c_str(), p.publicKm,
                  p.publicHours, "-", "-", "-", "-", a.km, b.km);
      ++outside;
      continue;
    }
    const double hours = minutes / 60.0, kmRatio = km / p.publicKm, hRatio = hours / p.publicHours;
    const bool ok = hRatio >= kTimeLow && hRatio <= kTimeHigh && std::fabs(kmRatio - 1) <= kDistanceBand;
    outside += !ok;
    std::printf("%s %8.0f %7.2f %8.0f %7.2f %7.2f %7.2f %4.1f/%-4.1f  %s\n", trip.c_str(), p.publicKm,
                p.publicHours, km, hours, kmRatio, hRatio, a.km, b.km, ok ? "ok" : "OUTSIDE");
  }
  std::printf("\n%zu pairs, %d outside the bounds\n", kPairs.size(), outside);
  return 0;
}
