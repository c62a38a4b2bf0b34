/*
 * Configures the routing engine's network and calculation controls as a fixed sequence of
 * RouteContext steps, each wrapping one engine call so that a failing call doesn't stop the rest.
 * ClassSpeeds and ModePuts turn the result's option values into class speeds and mode values, and
 * NetworkKey reads the network key from the settings. The loading steps run only when load is 1,
 * and their outcomes set NetworkReady.
 */
#include "app/route/EngineSetup.h"

#include <cmath>

#include "app/core/CoreSettings.h"

namespace EngineSetup {

// Exact float comparison picks the factor, so 2 or 2.5 keeps the base speeds. For example, step 3
// gives factor 0.8: 100, 70, 50, 35, 20 become 80, 56, 40, 28, 16, each rounded to a whole km/h.
std::array<float, 5> ClassSpeeds(float speedStep) {
  constexpr double kBase[5] = {100, 70, 50, 35, 20};
  double factor = 1;
  if (speedStep == 1.0f) factor = 1.2;
  else if (speedStep == 3.0f) factor = 0.8;
  else if (speedStep == 4.0f) factor = 0.6;
  else if (speedStep == 5.0f) factor = 0.4;
  std::array<float, 5> speeds{};
  for (size_t i = 0; i < 5; ++i) speeds[i] = static_cast<float>(std::nearbyint(kBase[i] * factor));
  return speeds;
}

std::vector<int16_t> ModePuts(float avoidTolls, float truckRouting) {
  const bool tolls = avoidTolls == 1.0f, truck = truckRouting == 1.0f;
  // Mode 4 is always put first; with both options at 1 the puts are 4, 1, 2, 3 and the engine ends
  // on 3.
  std::vector<int16_t> modes{4};
  if (tolls) modes.push_back(1);
  if (truck) modes.push_back(2);
  if (tolls && truck) modes.push_back(3);
  return modes;
}

// The range check comes before the cast so the conversion to int32 can't overflow; a non-numeric,
// negative or too large value gives 0, and "12345" gives 12345.
int32_t NetworkKey(const CoreContext& app) {
  auto v = CoreSettings::NumericValue(
      app.settings.GetSetting(CoreSettings::kAppName, CoreSettings::kLicense, kNetworkKeySetting, "00000"));
  if (!v || *v < 0 || *v > 2147483647.0) return 0;
  return static_cast<int32_t>(std::nearbyint(*v));
}

void SetupRoutingEngine(RouteContext& c, uint8_t load) {
  NetControl& net = c.route.KVnet;
  CalcControl& calc = c.route.KVcalc;
  const RouteResult& r = c.route.result;
  const bool loading = load == 1;
  bool loaded = false, attributes = false, names = false;

  // The network is unloaded first, and the calculation control is bound to the network's
  // identifier before the rest is configured.
  c.Step("NWUnLoad", [&] { net.NWUnLoad(); });
  c.Step("EncryptionKey", [&] { net.SetEncryptionKey(NetworkKey(c.app)); });
  c.Step("SetNet", [&] { calc.SetNet(net.Identifier()); });
  c.Step("Coord", [&] { net.SetCoord(10); });
  c.Step("GISformat", [&] { net.SetGISformat(0); });
  c.Step("Units", [&] { net.SetUnits(0); });
  c.Step("Directory", [&] { net.SetDirectory(c.app.core.DataFolder); });
  if (loading) {
    // The load reports its progress from inside the call.
    c.Step("OnNWLoadProgress", [&] {
      net.OnNWLoadProgress([&c](uint8_t percent) {
        c.ui.DoEvents();
        c.ui.ShowProgress(0, 100, percent, QStringLiteral("Cargando red de transporte..."));
      });
    });
    // loaded turns true only on a 0 return; a failed step leaves it false.
    c.Step("NWLoad", [&] { loaded = net.NWLoad() == 0; });
    c.Step("OnNWLoadProgress", [&] { net.OnNWLoadProgress(nullptr); });
  }
  const std::array<float, 5> speeds = ClassSpeeds(r.Options[OptSpeedStep]);
  // Road classes 1 to 5 take speeds[0] to speeds[4].
  for (int16_t cls = 1; cls <= 5; ++cls) c.Step("SetSpeed", [&] { net.SetSpeed(cls, speeds[cls - 1]); });
  if (loading) {
    c.Step("AttributeLoad", [&] { attributes = net.AttributeLoad(true) == 0; });
    c.Step("RoadNameLoad", [&] { names = net.RoadNameLoad(1, false) == 0; });
  }
  c.Step("SetFastest", [&] { calc.SetFastest(); });
  for (int16_t mode : ModePuts(r.Options[OptAvoidTolls], r.Options[OptTruckRouting]))
    c.Step("Mode", [&] { net.SetMode(mode); });
  // The weight is set to the value the control itself reports as optimum.
  c.Step("Alpha", [&] { calc.SetAlpha(calc.OptimumAlpha()); });
  c.Step("ExtraVarCreate", [&] { calc.ExtraVarCreate(); });
  // A configure-only pass leaves NetworkReady as it was.
  if (loading) c.route.NetworkReady = loaded && attributes && names ? QStringLiteral("1") : QStringLiteral("0");
}

}  // namespace EngineSetup
