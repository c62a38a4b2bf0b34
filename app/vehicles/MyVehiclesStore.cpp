#include "app/vehicles/MyVehiclesStore.h"

#include <QDir>

#include "app/core/CoreContext.h"
#include "platform/files/ReadRegularFile.h"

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

}  // namespace

QString NameLines(const std::vector<std::string>& names) {
  QString text;
  for (size_t i = 0; i < names.size() && i < kMostNamesTold; ++i) text += QStringLiteral("\r\n") + NameTold(names[i]);
  if (names.size() > kMostNamesTold) text += QStringLiteral("\r\ny %1 m\u00e1s").arg(names.size() - kMostNamesTold);
  return text;
}

namespace {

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

std::vector<std::string> NamesOf(const std::vector<VehicleProfile>& vehicles) {
  std::vector<std::string> names;
  for (const VehicleProfile& v : vehicles) names.push_back(v.name);
  return names;
}

// A heading, singular or plural by the count of names, and the names under it; nothing for none.
QString Named(const std::vector<std::string>& names, const QString& one, const QString& many) {
  if (names.empty()) return {};
  return QStringLiteral("\r\n") + (names.size() == 1 ? one : many) + NameLines(names);
}

// How a kept copy compares with the list shown: its vehicles the list lacks, those it holds with
// other values, those changed here and there, and the question whether to take what it offers;
// or that the list holds all of them.
QString ComparedWithCopy(const CopyComparison& c) {
  if (c.holdsAll())
    return c.changedHere == 0
               ? QStringLiteral("\r\nLa lista que se muestra tiene todos los veh\u00edculos de esa copia.")
               : QStringLiteral("\r\nLa lista que se muestra tiene todos los veh\u00edculos de esa copia, "
                                "salvo los que se modificaron, eliminaron o renombraron en esta ventana.");
  std::vector<std::string> changedThere;
  for (const auto& [at, v] : c.changedThere) changedThere.push_back(v.name);
  QString text =
      Named(NamesOf(c.missing), QStringLiteral("Veh\u00edculo de esa copia que no est\u00e1 en la lista que se muestra:"),
            QStringLiteral("Veh\u00edculos de esa copia que no est\u00e1n en la lista que se muestra:")) +
      Named(changedThere, QStringLiteral("Veh\u00edculo que en esa copia tiene otros valores:"),
            QStringLiteral("Veh\u00edculos que en esa copia tienen otros valores:")) +
      Named(c.changedBoth,
            QStringLiteral("Veh\u00edculo que cambi\u00f3 en esta ventana y en esa copia (se guardaron los valores de "
                           "esta ventana; los otros quedan en la copia):"),
            QStringLiteral("Veh\u00edculos que cambiaron en esta ventana y en esa copia (se guardaron los valores de "
                           "esta ventana; los otros quedan en la copia):"));
  if (!c.missing.empty() && !c.changedThere.empty())
    return text + QStringLiteral("\r\n\u00bfDesea agregar a la lista los que faltan y tomar de esa copia los valores "
                                 "de los dem\u00e1s?");
  if (!c.missing.empty())
    return text + (c.missing.size() == 1 ? QStringLiteral("\r\n\u00bfDesea agregarlo a la lista?")
                                         : QStringLiteral("\r\n\u00bfDesea agregarlos a la lista?"));
  if (!c.changedThere.empty()) return text + QStringLiteral("\r\n\u00bfDesea tomar sus valores de esa copia?");
  return text;
}

}  // namespace

QString FileNotReadMessage(const QString& lead, const platform::files::ReadError& error,
                           const std::filesystem::path& file) {
  QString why;
  switch (error.kind()) {
    case platform::files::ReadError::Kind::NotRegular:
      why = QStringLiteral("No es un archivo de datos (es una canalizaci\u00f3n, un dispositivo o una carpeta):");
      break;
    case platform::files::ReadError::Kind::TooLarge:
      why = QStringLiteral("El archivo es demasiado grande para ser un archivo de veh\u00edculos:");
      break;
    case platform::files::ReadError::Kind::Unreadable:
      why = QStringLiteral("No se pudo leer el archivo:");
      break;
  }
  return lead + QLatin1Char(' ') + why + QStringLiteral("\r\n") + Native(file);
}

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

QString ListKeptMessage(const std::filesystem::path& kept, KeptBecause because, const CopyComparison& compared) {
  const QString copy = QStringLiteral("Antes de reemplazarla se guard\u00f3 una copia en:\r\n") + Native(kept);
  switch (because) {
    case KeptBecause::Unread:
      return QStringLiteral("Al iniciar no se pudo leer la lista de veh\u00edculos guardada. ") + copy +
             ComparedWithCopy(compared);
    case KeptBecause::Changed:
      return QStringLiteral("La lista de veh\u00edculos guardada cambi\u00f3 despu\u00e9s de que esta ventana la "
                            "ley\u00f3 (otra ventana del programa la guard\u00f3, o se reemplaz\u00f3 el archivo). ") +
             copy + ComparedWithCopy(compared);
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

void KeepAndTellDamage(CoreContext& app, const ListDamage& damage, ListFile& file) {
  const std::filesystem::path folder = DataFolder(app);
  // Kept now, before any save can rewrite the file, so that the message names where it is.
  std::filesystem::path kept;
  try {
    kept = KeepListBeforeSave(folder, &file).file;
  } catch (const RecordIO::RecordError&) {
  }
  app.boxes->Message(LeftOutVehiclesMessage(damage, kept, folder / kVehicleListFile));
}

ReadResult LoadVehicles(CoreContext& app, VehicleList& vehicles, ListFile& file) {
  const std::filesystem::path folder = DataFolder(app);
  ListDamage damage;
  const ReadResult result = LoadVehicles(vehicles, folder, &damage, &file);
  if (result == ReadResult::Unreadable) app.boxes->Message(UnreadListMessage(folder / kVehicleListFile));
  if (damage.any()) KeepAndTellDamage(app, damage, file);
  return result;
}

bool SaveVehicles(CoreContext& app, VehicleList& vehicles, ListFile& file) {
  const std::filesystem::path folder = DataFolder(app), listFile = folder / kVehicleListFile;
  // The list as this window last read or wrote it: what the copy holds of it is no news.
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
  if (kept.because == KeptBecause::Damaged) {
    app.boxes->Message(ListKeptMessage(kept.file));
    return true;
  }
  const CopyComparison compared = CompareWithCopy(kept.bytes, vehicles, known);
  const QString text = ListKeptMessage(kept.file, kept.because, compared);
  if (!compared.offers()) {
    app.boxes->Message(text);
    return true;
  }
  if (!app.boxes->AskYesNo(text, kListKeptTitle)) return true;
  TakeFromCopy(vehicles, compared);
  // The file holds what this save wrote: the next replaces it with no copy, unless another
  // window saved in between, which is told again.
  return SaveVehicles(app, vehicles, file);
}

}  // namespace MyVehicles
