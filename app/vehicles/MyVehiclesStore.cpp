#include "app/vehicles/MyVehiclesStore.h"

#include <QDir>

#include "app/core/CoreContext.h"

namespace MyVehicles {
namespace {
std::filesystem::path DataFolder(const CoreContext& app) { return app.core.DataFolder.toStdString(); }
}  // namespace

QString LeftOutVehiclesMessage(size_t count) {
  if (count == 1)
    return QStringLiteral("No se carg\u00f3 1 veh\u00edculo de la lista porque tiene valores no num\u00e9ricos.");
  return QStringLiteral("No se cargaron %1 veh\u00edculos de la lista porque tienen valores no num\u00e9ricos.")
      .arg(count);
}

QString ListNotSavedMessage(const std::filesystem::path& file) {
  return QStringLiteral("Imposible guardar la lista de veh\u00edculos.\r\n") +
         QDir::toNativeSeparators(QString::fromStdString(file.string()));
}

ReadResult LoadVehicles(CoreContext& app, VehicleList& vehicles) {
  size_t unsound = 0;
  const ReadResult result = LoadVehicles(vehicles, DataFolder(app), &unsound);
  if (unsound > 0) app.boxes->Message(LeftOutVehiclesMessage(unsound));
  return result;
}

bool SaveVehicles(CoreContext& app, VehicleList& vehicles) {
  const std::filesystem::path folder = DataFolder(app);
  if (SaveVehicles(vehicles, folder)) return true;
  app.boxes->Message(ListNotSavedMessage(folder / kVehicleListFile));
  return false;
}

}  // namespace MyVehicles
