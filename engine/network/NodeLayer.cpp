// Writes every node as a point through the network's GIS output.
#include <cmath>
#include <ios>
#include <new>

#include "engine/gis/GISWrite.h"
#include "engine/network/TKVnetBase.h"

namespace kvnet {

// Writes a point for each node with the Result value "0" and reports progress as a rounded
// percentage: node 50 of 200 gives 25.
int32_t TKVnetBase::NodeCreate() {
  if (!FLoaded) return -10;
  try {
    std::unique_ptr<TGISWrite> writer = GisWriterFactory(FGISFormat, &FGISArray);
    writer->Compact = FCompactMIF;
    writer->BaseFileName = FDirectory + "node";
    writer->CoordSys = FCoordsys;
    writer->Epsg = FEpsg;
    writer->Begin(1, gm_Point);
    writer->AddField("Result", ft_Decimal, 11, 3);
    writer->Symbol = TGISSymbol{34, 0, 5};
    int last = -1;
    // Progress goes to FOnAnalyzeProgress only when the value changes; the callback's stop flag
    // aborts the writer and returns -50.
    auto raise = [&](int value) {
      bool stop = false;
      if (value != last) {
        last = value;
        if (FOnAnalyzeProgress) FOnAnalyzeProgress(this, static_cast<uint8_t>(value), stop);
      }
      return stop;
    };
    if (raise(0)) {
      writer->Abort();
      return -50;
    }
    const int32_t n = FNodeCount;
    for (int32_t node = 1; node <= n; ++node) {
      writer->WritePoint("0", FNodeX[node], FNodeY[node]);
      if (raise(static_cast<int>(std::nearbyint(static_cast<double>(node) / n * 100)))) {
        writer->Abort();
        return -50;
      }
    }
    writer->Finish();
    // The writer is released before the final progress 0, and last is reset so that the 0 is
    // reported.
    writer.reset();
    last = -1;
    raise(0);
    return 0;
  } catch (const std::ios_base::failure&) {
    return -32;
  } catch (...) {
    return -40;
  }
}

}  // namespace kvnet
