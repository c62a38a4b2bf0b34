#include "app/vehicles/MyVehiclesStore.h"

#include <QDir>

#include "app/core/CoreContext.h"

namespace MyVehicles {
namespace {
std::filesystem::path DataFolder(const CoreContext& app) { return app.core.DataFolder.toStdString(); }
}  // namespace

namespace {
QString Native(const std::filesystem::path& file) {
  return QDir::toNativeSeparators(QString::fromStdString(file.string()));
}

// The most names a message lists; a list damaged early may leave hundreds unread.
constexpr size_t kMostNamesTold = 20;
// A damaged record's name may run to 64 KiB: each is cut to what fits a line of the message. The
// names come from Windows-1252 text, so no character is cut in two.
constexpr qsizetype kLongestNameTold = 40;

QString NameTold(const std::string& name) {
  const QString text = QString::fromStdString(name);
  if (text.size() <= kLongestNameTold) return text;
  return text.left(kLongestNameTold - 1) + QChar(0x2026);
}

// The names, one a line, at most kMostNamesTold of them and how many more.
QString NameLines(const std::vector<std::string>& names) {
  QString text;
  for (size_t i = 0; i < names.size() && i < kMostNamesTold; ++i) text += QStringLiteral("\r\n") + NameTold(names[i]);
  if (names.size() > kMostNamesTold) text += QStringLiteral("\r\ny %1 m\u00e1s").arg(names.size() - kMostNamesTold);
  return text;
}

// The names of the vehicles not loaded, one a line after a heading; all: every vehicle not loaded
// is named.
QString NamesNotLoaded(const std::vector<std::string>& names, bool all) {
  if (names.empty()) return {};
  const bool one = names.size() == 1;
  QString text = all ? (one ? QStringLiteral("\r\nVeh\u00edculo que no se carg\u00f3:")
                            : QStringLiteral("\r\nVeh\u00edculos que no se cargaron:"))
                     : (one ? QStringLiteral("\r\nEntre los veh\u00edculos que no se cargaron est\u00e1:")
                            : QStringLiteral("\r\nEntre los veh\u00edculos que no se cargaron est\u00e1n:"));
  return text + NameLines(names);
}

// The vehicles a kept copy holds that are not in the list shown, named, and the question whether
// to add them; or that none is missing.
QString MissingFromCopy(const std::vector<std::string>& missing, size_t elsewhere) {
  if (missing.empty())
    return elsewhere == 0 ? QStringLiteral("\r\nLa lista que se muestra tiene todos los veh\u00edculos de esa copia.")
                          : QStringLiteral("\r\nLa lista que se muestra tiene todos los veh\u00edculos de esa copia, "
                                           "salvo los que se eliminaron o se renombraron en esta ventana.");
  if (missing.size() == 1)
    return QStringLiteral("\r\nVeh\u00edculo de esa copia que no est\u00e1 en la lista que se muestra:") +
           NameLines(missing) + QStringLiteral("\r\n\u00bfDesea agregarlo a la lista?");
  return QStringLiteral("\r\nVeh\u00edculos de esa copia que no est\u00e1n en la lista que se muestra:") +
         NameLines(missing) + QStringLiteral("\r\n\u00bfDesea agregarlos a la lista?");
}

}  // namespace

QString LeftOutVehiclesMessage(const ListDamage& damage, const std::filesystem::path& kept,
                               const std::filesystem::path& listFile) {
  QString text;
  const size_t count = damage.notRead();
  if (!damage.countKnown) {
    text = QStringLiteral("No se pudo leer toda la lista de veh\u00edculos porque el archivo est\u00e1 da\u00f1ado.");
  } else if (damage.broken > 0) {
    text = count == 1
               ? QStringLiteral("No se carg\u00f3 1 veh\u00edculo de la lista porque el archivo est\u00e1 da\u00f1ado.")
               : QStringLiteral("No se cargaron %1 veh\u00edculos de la lista porque el archivo est\u00e1 da\u00f1ado.")
                     .arg(count);
  } else if (count == 1) {
    text = QStringLiteral("No se carg\u00f3 1 veh\u00edculo de la lista porque tiene valores no num\u00e9ricos.");
  } else {
    text = QStringLiteral("No se cargaron %1 veh\u00edculos de la lista porque tienen valores no num\u00e9ricos.")
               .arg(count);
  }
  text += NamesNotLoaded(damage.names, damage.countKnown && damage.names.size() == count);
  if (kept.empty())
    return text + QStringLiteral("\r\nNo se pudo guardar una copia del archivo; se conservar\u00e1 sin cambios:\r\n") +
           Native(listFile);
  return text + QStringLiteral("\r\nSe guard\u00f3 una copia del archivo original en:\r\n") + Native(kept);
}

QString UnreadListMessage(const std::filesystem::path& listFile) {
  return QStringLiteral("No se pudo leer el archivo de la lista de veh\u00edculos; no se carg\u00f3 ning\u00fan veh\u00edculo.\r\n"
                        "No se reemplazar\u00e1 sin guardar antes una copia:\r\n") +
         Native(listFile);
}

QString ListKeptMessage(const std::filesystem::path& kept, KeptBecause because,
                        const std::vector<std::string>& missing, size_t elsewhere) {
  const QString copy = QStringLiteral("Antes de reemplazarla se guard\u00f3 una copia en:\r\n") + Native(kept);
  switch (because) {
    case KeptBecause::Unread:
      return QStringLiteral("Al iniciar no se pudo leer la lista de veh\u00edculos guardada. ") + copy +
             MissingFromCopy(missing, elsewhere);
    case KeptBecause::Changed:
      return QStringLiteral("La lista de veh\u00edculos guardada cambi\u00f3 despu\u00e9s de que esta ventana la "
                            "ley\u00f3 (otra ventana del programa la guard\u00f3, o se reemplaz\u00f3 el archivo). ") +
             copy + MissingFromCopy(missing, elsewhere);
    case KeptBecause::Imported:
      return QStringLiteral("Se importaron los veh\u00edculos de la versi\u00f3n anterior del programa, que "
                            "reemplazan la lista de veh\u00edculos guardada. ") +
             copy + MissingFromCopy(missing, elsewhere);
    case KeptBecause::Damaged:
      break;
  }
  // What could be read of a damaged list the start has told already.
  return QStringLiteral("La lista de veh\u00edculos guardada no se pudo leer completa. ") + copy;
}

QString ListNotSavedMessage(const std::filesystem::path& file) {
  return QStringLiteral("Imposible guardar la lista de veh\u00edculos.\r\n") + Native(file);
}

QString ListNotReplacedMessage(const std::filesystem::path& file, const std::filesystem::path& kept) {
  return ListNotSavedMessage(file) +
         QStringLiteral("\r\nEl archivo no se reemplaz\u00f3: conserva la lista que ten\u00eda. Tambi\u00e9n se "
                        "guard\u00f3 una copia en:\r\n") +
         Native(kept);
}

ReadResult LoadVehicles(CoreContext& app, VehicleList& vehicles, ListFile& file) {
  const std::filesystem::path folder = DataFolder(app);
  ListDamage damage;
  const ReadResult result = LoadVehicles(vehicles, folder, &damage, &file);
  if (result == ReadResult::Unreadable) app.boxes->Message(UnreadListMessage(folder / kVehicleListFile));
  if (damage.any()) {
    // Kept now, before any save can rewrite the file, so that the message names where it is.
    std::filesystem::path kept;
    try {
      kept = KeepUnreadListFile(folder, &file).file;
    } catch (const RecordIO::RecordError&) {
    }
    app.boxes->Message(LeftOutVehiclesMessage(damage, kept, folder / kVehicleListFile));
  }
  return result;
}

namespace {

// SaveVehicles, telling the user what it did; imported: the save of the previous version's
// vehicles, which replace the user's list.
bool SaveAndTell(CoreContext& app, VehicleList& vehicles, ListFile& file, bool imported) {
  const std::filesystem::path folder = DataFolder(app), listFile = folder / kVehicleListFile;
  // The list as this window last read or wrote it: what it holds of a copy is no vehicle missing.
  const std::string known = file.listImage;
  KeptList kept;
  const bool saved = SaveVehicles(vehicles, folder, &kept, &file);
  // A copy of a file another window saved is told even when an earlier one held it: the list
  // shown has just replaced that window's vehicles.
  const bool tell = kept.madeNow || (!kept.file.empty() && kept.because == KeptBecause::Changed);
  if (!saved) {
    app.boxes->Message(tell ? ListNotReplacedMessage(listFile, kept.file) : ListNotSavedMessage(listFile));
    return false;
  }
  if (!tell) return true;
  if (imported && kept.because == KeptBecause::Changed) kept.because = KeptBecause::Imported;
  if (kept.because == KeptBecause::Damaged) {
    app.boxes->Message(ListKeptMessage(kept.file));
    return true;
  }
  size_t elsewhere = 0;
  std::vector<VehicleProfile> missing = VehiclesMissingFromList(kept.bytes, vehicles, known, &elsewhere);
  std::vector<std::string> names;
  for (const VehicleProfile& v : missing) names.push_back(v.name);
  const QString text = ListKeptMessage(kept.file, kept.because, names, elsewhere);
  if (missing.empty()) {
    app.boxes->Message(text);
    return true;
  }
  if (!app.boxes->AskYesNo(text, kListKeptTitle)) return true;
  for (VehicleProfile& v : missing) vehicles.push_back(std::move(v));
  // The file holds what this save wrote: the next replaces it with no copy, unless another
  // window saved in between, which is told again.
  return SaveAndTell(app, vehicles, file, false);
}

}  // namespace

bool SaveVehicles(CoreContext& app, VehicleList& vehicles, ListFile& file) {
  return SaveAndTell(app, vehicles, file, false);
}

bool SaveImportedVehicles(CoreContext& app, VehicleList& vehicles, ListFile& file,
                          const std::optional<std::string>& installed) {
  // The installation's own list goes without a copy; whatever else the file holds is the user's.
  file.unread = false;
  file.bytesKnown = true;
  file.bytes = installed;
  file.listImage.clear();
  if (SaveAndTell(app, vehicles, file, true)) return true;
  file.bytesKnown = false;
  file.bytes.reset();
  return false;
}

}  // namespace MyVehicles
