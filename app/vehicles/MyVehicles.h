// The vehicle list file "31810.stp" (also the layout of the ".veh" exchange files): version 4.0
// as a double, a 32-bit count, then the records. Plain C++: the data builder writes the bundled
// list with it.
#pragma once
#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/core/RecordIO.h"
#include "app/vehicles/VehicleProfile.h"

namespace MyVehicles {

inline constexpr const char* kVehicleListFile = "31810.stp";
inline constexpr double kVehicleFileVersion = 4.0;

// Unreadable (LoadVehicles only): the file is there but could not be opened or read.
enum class ReadResult { Ok, Missing, WrongVersion, Damaged, Unreadable };

// One stored vehicle record: name, key and plate as texts, then T(0) to T(100) as singles. The
// vehicle list, the exchange files and the saved route's vehicle share it.
inline constexpr size_t kEmptyVehicleRecordBytes = 3 * 2 + 101 * 4;
// A whole record read, one of whose values is not a finite number: never a vehicle.
class UnsoundVehicleRecord : public RecordIO::RecordError {
 public:
  explicit UnsoundVehicleRecord(std::string vehicleName)
      : RecordIO::RecordError("vehicle record holds a value that is not a number"), name(std::move(vehicleName)) {}
  std::string name;  // the record's, as read
};
// Throws RecordIO::RecordError for a value that is not a finite number (nothing is written).
void WriteVehicleRecord(RecordIO::Writer& w, const VehicleProfile& v);
// Texts longer than the writer can store are cut, so that whatever loads can be saved again.
// Throws UnsoundVehicleRecord, after reading the record whole, when a value is not finite: every
// reader of vehicles (list, exchange file, saved route) refuses those here.
VehicleProfile ReadVehicleRecord(RecordIO::Reader& r);

// The most bytes a vehicle file the user names (an exchange file, a kept copy) may hold: some
// 140,000 vehicles of ordinary names, far past the 5000 an import takes.
inline constexpr std::uintmax_t kMostVehicleFileBytes = 64u << 20;

// Reads the records of a vehicle file, appending them to records, at most maxRecords of them
// (the rest of the file is not read). Missing: there is no such file. Damaged: the file ended
// before its count, or its count is missing or negative; the whole records read before that are
// kept. counted, when given, gets the file's count (0 when it has none); records with a value
// that is not a number are stepped over, and unsound, when given, gets how many. Throws
// platform::files::ReadError when the path is no regular file, holds more than
// kMostVehicleFileBytes, or cannot be read.
ReadResult ReadVehicleListFile(const std::filesystem::path& path, std::vector<VehicleProfile>& records,
                               size_t maxRecords = SIZE_MAX, int32_t* counted = nullptr,
                               size_t* unsound = nullptr);

// Every value T(0) to T(100) is a finite number. A vehicle with a NaN or an infinity among its
// values would make the route's times and costs meaningless, so none is let into the program.
bool HasFiniteValues(const VehicleProfile& v);

// The file image of the given records (element 0 of a list is not one of them).
std::string FormatVehicleListFile(const std::vector<VehicleProfile>& records);
// Writes the records through a temporary file renamed over the target; throws RecordIO::RecordError.
void WriteVehicleListFile(const std::filesystem::path& path, const std::vector<VehicleProfile>& records);

// The built-in private car.
VehicleProfile DefaultVehicle();

// A vehicle a save keeps in the list: named and not deleted.
inline bool KeptBySave(const VehicleProfile& v) { return !v.name.empty() && v.name != DeletedVehicleName; }

// Gives a record written before the class rows and the loaded-kilometre pay existed its class
// row from its type and axles, and its loaded-kilometre pay from the empty one.
void UpgradeVehicleRecord(VehicleProfile& v);
// The same upgrade of the values alone.
void UpgradeValues(std::array<float, 101>& T);

// What a load of the list could not read from a list file of this version. Records with a value
// that is not a number are stepped over and the ones after them still load; a record broken in
// its layout (cut short, a text past the end) ends the reading, so every record its count still
// promised is not read.
struct ListDamage {
  size_t notNumbers = 0;    // records stepped over for a value that is not a number
  size_t broken = 0;        // records the count promised that were not found whole
  bool countKnown = true;   // false: the file has no usable count, or bytes follow its records
  // The names of the records not read, in file order, where they can be read: those stepped over,
  // and those from the one that broke the reading on, as far as each name is there whole and is
  // text (no control characters).
  std::vector<std::string> names;
  bool any() const { return notNumbers > 0 || broken > 0 || !countKnown; }
  size_t notRead() const { return notNumbers + broken; }
};

// The bytes of a file, read whole; none when there is no such file. Throws RecordIO::RecordError
// when it is there but cannot be opened or read (its permissions, an I/O error).
std::optional<std::string> ReadFileIfThere(const std::filesystem::path& file);

// The list file as the program reads it, and what it last read from it or wrote to it. Several
// windows of the program may run at once, each with its own list: what one saves, another must
// neither write over unasked nor replace without a copy.
struct ListFile {
  // How the list file and its kept copies are read: ReadFileIfThere, or in tests one that fails
  // as a file this user may not open would.
  std::function<std::optional<std::string>(const std::filesystem::path&)> read = ReadFileIfThere;
  // The last load found the file but could not read it, so the list in memory does not hold what
  // it does: the next save keeps it, byte for byte, even when it reads whole by then, or leaves it
  // alone while it still cannot be read.
  bool unread = false;
  // The file's bytes as the program last read or wrote them (none: there was no file), once it
  // has: a file that no longer holds them was saved by another window or put back by hand.
  bool bytesKnown = false;
  std::optional<std::string> bytes;
  // The list as it stood then, as a save would write it: a list that differs has been changed
  // since (the editor, a deletion, an import).
  std::string listImage;
};

// Fills the list from "31810.stp" in the data folder: element 0 the default vehicle, then the
// user's vehicles, upgraded. A missing, unreadable or damaged file gives an empty list or the
// vehicles read whole; the result tells the caller which. damage, when given, gets what a file of
// this version held that could not be read (the next save would drop it from the file: see
// KeepListBeforeSave). file, when given, reads it and gets whether it was there but unreadable.
ReadResult LoadVehicles(VehicleList& vehicles, const std::filesystem::path& dataFolder, ListDamage* damage = nullptr,
                        ListFile* file = nullptr);

// The list has been changed since the program last read or wrote the file: only then does the
// closing save write it, so a list file another window saved since is left as it is.
bool ChangedSinceFile(const VehicleList& vehicles, const ListFile& file);

// The copy of a list file kept before it is rewritten, and why it was.
enum class KeptBecause {
  Damaged,  // the file does not read whole
  Unread,   // the load could not read it
  Changed,  // it no longer holds what the program last read or wrote: another window saved it
};
struct KeptList {
  std::filesystem::path file;  // empty: nothing had to be kept, or there is no list file
  bool madeNow = false;        // false: an earlier copy already held the same bytes
  KeptBecause because = KeptBecause::Damaged;
  std::string bytes;           // what the copy holds
};
// The names of the copies: of a list that could not be read whole, and of one that was.
inline constexpr const char* kUnreadCopyPrefix = "31810 (copia sin leer del ";
inline constexpr const char* kCopyPrefix = "31810 (copia del ";
// A name either kind of copy has: "<prefix><day>).stp", or "<prefix><day>, <n>).stp".
bool IsKeptListName(const std::string& name);
// When "31810.stp" in the data folder does not read whole (damaged, cut short, a record that is
// not a vehicle, another version), the last load could not read it (file->unread), or it no longer
// holds the bytes the program last read or wrote (file->bytes), keeps it as it was, byte for
// byte, beside it: "31810 (copia sin leer del <yyyy-mm-dd>).stp" for a list that was not read
// whole, "31810 (copia del <yyyy-mm-dd>).stp" for one another window saved (", 2)" and on when
// that name is taken), unless an earlier copy of either name holds the same bytes. Throws
// RecordIO::RecordError when the list file is there but cannot be read, or the copy cannot be
// written: the list must not be rewritten then.
KeptList KeepListBeforeSave(const std::filesystem::path& dataFolder, const ListFile* file = nullptr);

// How the vehicles of a kept copy compare with the list being saved (elements 1 to N, as a save
// keeps them) and with the list as this window last read or wrote it (known). Each vehicle of the
// copy is matched once, first by its values, then by its search key (blanks around it aside), so
// two vehicles of one key are two vehicles: none is dropped, none doubled.
struct CopyComparison {
  // Added in the copy, or changed there while the list lacks its key (deleted or renamed here):
  // appended on request, upgraded.
  std::vector<VehicleProfile> missing;
  // Changed in the copy only: the element of the list, untouched here since it was read, and the
  // copy's values for it, upgraded.
  std::vector<std::pair<size_t, VehicleProfile>> changedThere;
  // Changed in the copy and here too: the list keeps this window's values; the copy's names.
  std::vector<std::string> changedBoth;
  // Vehicles the copy holds as this window last read them: changed, deleted or renamed here since.
  size_t changedHere = 0;
  bool offers() const { return !missing.empty() || !changedThere.empty(); }
  // The list holds every vehicle of the copy with its values, but those changed here.
  bool holdsAll() const { return !offers() && changedBoth.empty(); }
};
// Only sound records of the copy count, unnamed and deleted ones aside. With known the list's own
// vehicles, a vehicle of the copy whose key the list holds is in changedThere (its values differ),
// and missing holds only those whose key the list lacks.
CopyComparison CompareWithCopy(const std::vector<VehicleProfile>& copy, const VehicleList& vehicles,
                               const std::vector<VehicleProfile>& known);
// The same over file images: the copy's bytes and the known list's image, whole records alone.
CopyComparison CompareWithCopy(const std::string& copyBytes, const VehicleList& vehicles, const std::string& knownImage);
// What a comparison offers, taken: the copy's values in place of the untouched vehicles, then the
// missing vehicles appended.
void TakeFromCopy(VehicleList& vehicles, const CopyComparison& compared);
// The vehicles of the list a save keeps (elements 1 to N, unnamed and deleted ones aside).
std::vector<VehicleProfile> KeptVehicles(const VehicleList& vehicles);

// Drops unnamed and deleted vehicles from the list and rewrites "31810.stp", after keeping a
// copy of a list file that does not read whole, that the load could not read or that another
// window saved since (KeepListBeforeSave); kept, when given, gets that copy. False when the file
// cannot be read, or the copy or the file could not be written (the old file is then kept whole).
// A rewrite clears file->unread and records what it wrote in file.
bool SaveVehicles(VehicleList& vehicles, const std::filesystem::path& dataFolder, KeptList* kept = nullptr,
                  ListFile* file = nullptr);

}  // namespace MyVehicles
