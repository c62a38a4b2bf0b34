#include "app/vehicles/MyVehicles.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <ctime>
#include <iterator>
#include <limits>
#include <optional>
#include <system_error>
#include <unordered_map>

#include "app/core/RecordIO.h"
#include "app/core/TextHelpers.h"
#include "platform/files/ReadRegularFile.h"
#include "platform/text/Cp1252.h"

namespace MyVehicles {
void WriteVehicleRecord(RecordIO::Writer& w, const VehicleProfile& v) {
  w.str(v.name);
  w.str(v.key);
  w.str(v.plate);
  for (float t : v.T) w.finiteF32(t);
}

VehicleProfile ReadVehicleRecord(RecordIO::Reader& r) {
  VehicleProfile v;
  v.name = r.str();
  v.key = r.str();
  v.plate = r.str();
  for (float& t : v.T) t = r.f32();
  // Checked after the record is read whole, so that a list reader can step over it.
  if (!HasFiniteValues(v)) throw UnsoundVehicleRecord(v.name);
  return v;
}

namespace {

// The records of a list file image after its version; see ReadVehicleListFile. unsound gets the
// names of the records stepped over; stoppedAt, once the count is read, where the record that
// ended the reading begins, or where the reading stopped.
ReadResult ReadListRecords(RecordIO::Reader& r, std::vector<VehicleProfile>& records, size_t maxRecords,
                           int32_t& counted, std::vector<std::string>& unsound, size_t& stoppedAt) {
  try {
    if (r.f64() != kVehicleFileVersion) return ReadResult::WrongVersion;
    const int32_t n = r.i32();
    counted = n;
    stoppedAt = r.position();
    if (n < 0) return ReadResult::Damaged;
    // The count only bounds the loop; a file shorter than it promises ends the list early.
    for (int32_t i = 0; i < n && static_cast<size_t>(i) < maxRecords; ++i) {
      stoppedAt = r.position();
      if (r.remaining() < kEmptyVehicleRecordBytes) return ReadResult::Damaged;
      try {
        records.push_back(ReadVehicleRecord(r));
      } catch (const UnsoundVehicleRecord& e) {
        unsound.push_back(e.name);
      }
    }
    stoppedAt = r.position();
  } catch (const RecordIO::RecordError&) {
    return ReadResult::Damaged;
  }
  return ReadResult::Ok;
}

// A name a user can recognise: text with no control characters (bytes 0x00 to 0x1F, 0x7F and the
// unassigned ones of the code page), not blank. Bytes that are not a name seldom pass.
bool IsReadableName(const std::string& name) {
  bool letters = false;
  for (const char32_t c : platform::text::Utf8ToCodePoints(name)) {
    if (c < 0x20 || (c >= 0x7F && c < 0xA0)) return false;
    if (c != U' ' && c != 0xA0) letters = true;
  }
  return letters;
}

// Appends the names of the vehicle records that begin at offset, one after the other, as far as
// each name is there whole and readable: a record cut short after its name still gives it.
void AppendRecordNames(const std::string& bytes, size_t offset, std::vector<std::string>& names) {
  RecordIO::Reader r(bytes.substr(std::min(offset, bytes.size())));
  try {
    while (!r.atEnd()) {
      std::string name = r.str();
      if (!IsReadableName(name)) return;  // not a record: what follows is no record either
      names.push_back(std::move(name));
      r.str();
      r.str();
      r.skip(kEmptyVehicleRecordBytes - 3 * 2);
    }
  } catch (const RecordIO::RecordError&) {
    // The last record ends early; its name, when whole, is in.
  }
}

// A count that promises more records than this past the ones found is itself damaged, not a
// number of vehicles lost: no list comes near a million vehicles (some 400 MB).
constexpr int64_t kMostRecordsACountPromises = 1000000;

struct ListImage {
  ReadResult result = ReadResult::Missing;
  std::vector<VehicleProfile> records;
  ListDamage damage;
  bool whole() const { return result == ReadResult::Ok && !damage.any(); }
};

ListImage ReadListImage(const std::string& bytes) {
  ListImage image;
  RecordIO::Reader r(bytes);
  int32_t counted = 0;
  std::vector<std::string> unsound;
  size_t stoppedAt = bytes.size();
  image.result = ReadListRecords(r, image.records, SIZE_MAX, counted, unsound, stoppedAt);
  ListDamage& d = image.damage;
  d.notNumbers = unsound.size();
  for (std::string& name : unsound)
    if (IsReadableName(name)) d.names.push_back(std::move(name));
  if (image.result == ReadResult::Damaged) {
    // A list of count 0 never breaks inside a record: a count of 0 here is a missing one.
    const int64_t missing = int64_t{counted} - static_cast<int64_t>(image.records.size() + d.notNumbers);
    if (counted <= 0 || missing > kMostRecordsACountPromises) d.countKnown = false;
    else d.broken = static_cast<size_t>(missing);
    AppendRecordNames(bytes, stoppedAt, d.names);
  } else if (image.result == ReadResult::Ok && !r.atEnd()) {
    d.countKnown = false;  // what follows the counted records may be vehicles a damaged count lost
    AppendRecordNames(bytes, stoppedAt, d.names);
  }
  return image;
}

std::string Today() {
  const std::time_t now = std::time(nullptr);
  std::tm tm{};
  localtime_r(&now, &tm);
  char day[16];
  std::strftime(day, sizeof day, "%Y-%m-%d", &tm);
  return day;
}

// The vehicles a save keeps, in the file's layout. A list holding a value that cannot be stored
// has none: it never matches a list that was read or written.
std::string SavedImage(const VehicleList& vehicles) {
  std::vector<VehicleProfile> kept;
  for (size_t i = 1; i < vehicles.size(); ++i)
    if (KeptBySave(vehicles[i])) kept.push_back(vehicles[i]);
  try {
    return FormatVehicleListFile(kept);
  } catch (const RecordIO::RecordError&) {
    return {};
  }
}

// A search key as vehicles are matched by it: the editor ends a key without a plate with a blank,
// the import of the previous version's vehicles does not.
std::string KeyOf(const VehicleProfile& v) { return TextHelpers::Trim(v.key); }

// A vehicle's name, key (as matched), plate and values, hashed once: the lists compared may hold
// 100,000 vehicles each. Two of the same are one vehicle. Compared as the list holds them,
// upgraded: a record written before the class rows is the same vehicle as its upgrade.
struct Values {
  explicit Values(const VehicleProfile& of) : v(&of), key(KeyOf(of)), hash(0) {
    const std::array<float, 101> T = Upgraded(of);
    const auto mix = [this](std::string_view bytes) {
      hash = hash * 1099511628211u ^ std::hash<std::string_view>{}(bytes);
    };
    mix(of.name);
    mix(key);
    mix(of.plate);
    mix(std::string_view(reinterpret_cast<const char*>(T.data()), sizeof T));
  }
  static std::array<float, 101> Upgraded(const VehicleProfile& of) {
    std::array<float, 101> T = of.T;
    UpgradeValues(T);
    return T;
  }
  bool operator==(const Values& o) const {
    return hash == o.hash && v->name == o.v->name && key == o.key && v->plate == o.v->plate &&
           Upgraded(*v) == Upgraded(*o.v);
  }
  const VehicleProfile* v;
  std::string key;
  size_t hash;
};

// A search key, hashed once.
struct Key {
  explicit Key(std::string k) : text(std::move(k)), hash(std::hash<std::string>{}(text)) {}
  bool operator==(const Key& o) const { return hash == o.hash && text == o.text; }
  std::string text;
  size_t hash;
};

// Positions by an item (values or key), each taken once: next() gives the first not taken yet.
// The items are the caller's, kept while the pool is used. Flat: one entry a position, chained
// by item, so that 100,000 vehicles cost no allocation each.
template <typename Item>
class Pool {
 public:
  explicit Pool(size_t expected) { slotOfHash_.reserve(expected); }
  void add(const Item& item, size_t at) {
    const uint32_t s = slot(item);
    const uint32_t e = static_cast<uint32_t>(entries_.size());
    entries_.push_back({at, kNone});
    if (slots_[s].last == kNone) slots_[s].first = e;
    else entries_[slots_[s].last].next = e;
    slots_[s].last = e;
  }
  // The first position of item for which free(position) holds, skipping (for good) those taken.
  template <typename Free>
  std::optional<size_t> next(const Item& item, const Free& free) {
    const auto it = slotOfHash_.find(item.hash);
    if (it == slotOfHash_.end()) return std::nullopt;
    for (uint32_t s = it->second; s != kNone; s = slots_[s].sameHash) {
      Slot& slot = slots_[s];
      if (!(*slot.item == item)) continue;
      while (slot.first != kNone && !free(entries_[slot.first].position)) slot.first = entries_[slot.first].next;
      if (slot.first == kNone) return std::nullopt;
      const size_t position = entries_[slot.first].position;
      slot.first = entries_[slot.first].next;
      return position;
    }
    return std::nullopt;
  }

 private:
  static constexpr uint32_t kNone = UINT32_MAX;
  struct Slot {
    const Item* item;
    uint32_t first = kNone, last = kNone;  // its entries not taken yet
    uint32_t sameHash = kNone;             // the next item of the same hash
  };
  struct Entry {
    size_t position;
    uint32_t next;
  };
  uint32_t slot(const Item& item) {
    const auto [it, added] = slotOfHash_.try_emplace(item.hash, static_cast<uint32_t>(slots_.size()));
    uint32_t s = it->second;
    if (!added) {
      for (;; s = slots_[s].sameHash) {
        if (*slots_[s].item == item) return s;
        if (slots_[s].sameHash == kNone) break;
      }
      slots_[s].sameHash = static_cast<uint32_t>(slots_.size());
    }
    slots_.push_back({&item});
    return static_cast<uint32_t>(slots_.size() - 1);
  }
  std::unordered_map<size_t, uint32_t> slotOfHash_;
  std::vector<Slot> slots_;
  std::vector<Entry> entries_;
};

}  // namespace

bool IsKeptListName(const std::string& name) {
  const std::string suffix = ").stp";
  for (const std::string prefix : {kUnreadCopyPrefix, kCopyPrefix})
    if (name.size() > prefix.size() + suffix.size() && name.compare(0, prefix.size(), prefix) == 0 &&
        name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0)
      return true;
  return false;
}

std::optional<std::string> ReadFileIfThere(const std::filesystem::path& file) {
  try {
    return platform::files::ReadRegularFile(file, std::numeric_limits<std::uintmax_t>::max());
  } catch (const platform::files::ReadError& e) {
    throw RecordIO::RecordError(e.what());
  }
}

ReadResult ReadVehicleListFile(const std::filesystem::path& path, std::vector<VehicleProfile>& records,
                               size_t maxRecords, int32_t* counted, size_t* unsound) {
  if (counted) *counted = 0;
  if (unsound) *unsound = 0;
  std::optional<std::string> bytes = platform::files::ReadRegularFile(path, kMostVehicleFileBytes);
  if (!bytes) return ReadResult::Missing;
  RecordIO::Reader reader(std::move(*bytes));
  int32_t n = 0;
  std::vector<std::string> skipped;
  size_t stoppedAt = 0;
  const ReadResult result = ReadListRecords(reader, records, maxRecords, n, skipped, stoppedAt);
  if (counted) *counted = n;
  if (unsound) *unsound = skipped.size();
  return result;
}

bool HasFiniteValues(const VehicleProfile& v) {
  for (float t : v.T)
    if (!std::isfinite(t)) return false;
  return true;
}

std::string FormatVehicleListFile(const std::vector<VehicleProfile>& records) {
  RecordIO::Writer w;
  w.f64(kVehicleFileVersion);
  w.i32(static_cast<int32_t>(records.size()));
  for (const VehicleProfile& v : records) WriteVehicleRecord(w, v);
  return w.bytes();
}

void WriteVehicleListFile(const std::filesystem::path& path, const std::vector<VehicleProfile>& records) {
  RecordIO::WriteFileAtomic(path, FormatVehicleListFile(records));
}

VehicleProfile DefaultVehicle() {
  VehicleProfile v;
  v.name = "Auto particular";
  v.key = "AUTO PARTICULAR";
  v.T[17] = 2;
  v.T[20] = 2;
  v.T[35] = 1;
  v.T[36] = 2;
  v.T[42] = 6;
  v.T[43] = 0;
  v.T[44] = AssignedMarker;
  v.T[47] = AssignedMarker;
  return v;
}

void UpgradeVehicleRecord(VehicleProfile& v) { UpgradeValues(v.T); }

void UpgradeValues(std::array<float, 101>& T) {
  if (!(T[44] == AssignedMarker && T[43] >= 0 && T[43] <= 28)) {
    T[44] = AssignedMarker;
    T[43] = 5;
    if (T[36] < 2) T[36] = 2;
    const float type = T[35], axles = T[36];
    if (type == 1) {
      T[43] = 0;
      T[36] = 2;
    } else if (type == 2) {
      if (axles == 2) T[43] = 1;
      else if (axles == 3) T[43] = 2;
      else if (axles >= 4) T[43] = 4;
      else T[43] = 1;
    } else if (type == 3) {
      if (axles == 2) T[43] = 5;
      else if (axles == 3) T[43] = 6;
      else if (axles == 4) T[43] = 8;
      else if (axles == 5) T[43] = 16;
      else if (axles == 6) T[43] = 17;
      else if (axles == 7) T[43] = 27;
      else if (axles == 8) T[43] = 24;
      else if (axles >= 9) T[43] = 25;
      else T[43] = 5;
    }
  }
  if (T[47] != AssignedMarker) {
    T[47] = AssignedMarker;
    T[46] = T[11];
  }
}

ReadResult LoadVehicles(VehicleList& vehicles, const std::filesystem::path& dataFolder, ListDamage* damage,
                        ListFile* file) {
  vehicles.assign(1, VehicleProfile{});
  if (damage) *damage = {};
  const ListFile system;
  const ListFile& list = file ? *file : system;
  std::optional<std::string> bytes;
  bool unread = false;
  try {
    bytes = list.read(dataFolder / kVehicleListFile);
  } catch (const RecordIO::RecordError&) {
    unread = true;  // told by the result; the saves keep the file before they rewrite it
  }
  vehicles[0] = DefaultVehicle();
  ReadResult result = ReadResult::Unreadable;
  if (!unread && !bytes) result = ReadResult::Missing;
  if (!unread && bytes) {
    ListImage image = ReadListImage(*bytes);
    for (VehicleProfile& v : image.records) {
      UpgradeVehicleRecord(v);
      vehicles.push_back(std::move(v));
    }
    if (damage) *damage = std::move(image.damage);
    result = image.result;
  }
  if (file) {
    file->unread = unread;
    file->bytesKnown = !unread;
    file->bytes = std::move(bytes);
    file->listImage = SavedImage(vehicles);
  }
  return result;
}

KeptList KeepListBeforeSave(const std::filesystem::path& dataFolder, const ListFile* file) {
  const ListFile system;
  const ListFile& list = file ? *file : system;
  const std::optional<std::string> bytes = list.read(dataFolder / kVehicleListFile);
  if (!bytes) return {};
  KeptBecause because = KeptBecause::Damaged;
  if (list.unread) because = KeptBecause::Unread;
  else if (list.bytesKnown && bytes != list.bytes) because = KeptBecause::Changed;
  else if (ReadListImage(*bytes).whole()) return {};
  // One copy for each state of the file, however often it is started on or saved over.
  std::error_code ec;
  for (std::filesystem::directory_iterator it(dataFolder, ec), end; !ec && it != end; it.increment(ec)) {
    if (!IsKeptListName(it->path().filename().string())) continue;
    std::error_code sizeError;
    if (!it->is_regular_file(sizeError) || it->file_size(sizeError) != bytes->size() || sizeError) continue;
    try {
      if (list.read(it->path()) == bytes) return {it->path(), false, because, *bytes};
    } catch (const RecordIO::RecordError&) {
    }
  }
  // An earlier copy of other bytes is never overwritten. A copy is "sin leer" when its list was
  // not read whole: the load could not read it, or it does not read whole.
  const bool readWhole = because == KeptBecause::Changed && ReadListImage(*bytes).whole();
  const std::string stem = std::string(readWhole ? kCopyPrefix : kUnreadCopyPrefix) + Today();
  std::filesystem::path target = dataFolder / (stem + ").stp");
  for (int n = 2;; ++n) {
    std::error_code taken;
    if (std::filesystem::symlink_status(target, taken).type() == std::filesystem::file_type::not_found) break;
    if (n > 1000) throw RecordIO::RecordError("no free name to keep " + target.string());
    target = dataFolder / (stem + ", " + std::to_string(n) + ").stp");
  }
  RecordIO::WriteFileAtomic(target, *bytes);
  return {target, true, because, *bytes};
}

std::vector<VehicleProfile> KeptVehicles(const VehicleList& vehicles) {
  std::vector<VehicleProfile> kept;
  for (size_t i = 1; i < vehicles.size(); ++i)
    if (KeptBySave(vehicles[i])) kept.push_back(vehicles[i]);
  return kept;
}

CopyComparison CompareWithCopy(const std::vector<VehicleProfile>& copy, const VehicleList& vehicles,
                               const std::vector<VehicleProfile>& known) {
  // The list's vehicles that this window has not touched since it read them are paired with the
  // known ones of the same values; the known ones left are those changed, deleted or renamed here.
  const size_t n = vehicles.size();
  std::vector<Values> knownValues, listValues;
  std::vector<Key> knownKeys, listKeys;
  knownValues.reserve(known.size());
  knownKeys.reserve(known.size());
  Pool<Values> knownByValues(known.size());
  for (size_t j = 0; j < known.size(); ++j) {
    knownValues.emplace_back(known[j]);
    knownKeys.emplace_back(knownValues[j].key);
    knownByValues.add(knownValues[j], j);
  }
  std::vector<bool> knownTaken(known.size(), false);  // paired with an untouched vehicle of the list
  std::vector<std::optional<size_t>> readAs(n);          // the known vehicle an untouched one was read as
  std::vector<size_t> pairedWith(known.size(), SIZE_MAX);
  listValues.reserve(n);
  listKeys.reserve(n);
  Pool<Values> listByValues(n);
  Pool<Key> changedHereByKey(n);
  for (size_t i = 0; i < n; ++i) {
    listValues.emplace_back(vehicles[i]);
    listKeys.emplace_back(listValues[i].key);
    if (i == 0 || !KeptBySave(vehicles[i])) continue;
    listByValues.add(listValues[i], i);
    readAs[i] = knownByValues.next(listValues[i], [&](size_t j) { return !knownTaken[j]; });
    if (readAs[i]) {
      knownTaken[*readAs[i]] = true;
      pairedWith[*readAs[i]] = i;
    } else {
      changedHereByKey.add(listKeys[i], i);
    }
  }
  // The known vehicles by key, untouched and gone apart; those gone by values too (the copy may
  // hold them so).
  Pool<Values> goneByValues(known.size());
  Pool<Key> untouchedByKey(known.size()), goneByKey(known.size());
  for (size_t j = 0; j < known.size(); ++j) {
    if (knownTaken[j]) {
      untouchedByKey.add(knownKeys[j], j);
    } else {
      goneByValues.add(knownValues[j], j);
      goneByKey.add(knownKeys[j], j);
    }
  }
  std::vector<bool> claimed(known.size(), false);  // a vehicle of the copy came from it
  std::vector<bool> listTaken(n, false);

  // The copy's vehicles, matched in three rounds so that a match by key never takes a vehicle of
  // the list another one of the copy holds with the same values.
  std::vector<Values> left;
  for (const VehicleProfile& c : copy) {
    if (!KeptBySave(c) || !HasFiniteValues(c)) continue;
    Values values(c);
    // The same values in the list: nothing to say.
    if (const auto i = listByValues.next(values, [&](size_t k) { return !listTaken[k]; })) {
      listTaken[*i] = true;
      if (readAs[*i]) claimed[*readAs[*i]] = true;
      continue;
    }
    left.push_back(std::move(values));
  }
  CopyComparison result;
  std::vector<const Values*> changed;
  for (const Values& values : left) {
    // As this window read it: this window changed, deleted or renamed it since, and that stands.
    if (const auto j = goneByValues.next(values, [&](size_t g) { return !claimed[g]; })) {
      claimed[*j] = true;
      ++result.changedHere;
      continue;
    }
    changed.push_back(&values);
  }
  // Added or changed in the copy. Changed: it comes from a vehicle this window read, of its key.
  const auto unclaimed = [&](size_t g) { return !claimed[g]; };
  for (const Values* c : changed) {
    VehicleProfile upgraded = *c->v;
    UpgradeVehicleRecord(upgraded);
    const Key key(c->key);
    // An untouched one first: its values are the copy's to give.
    if (const auto j = untouchedByKey.next(key, unclaimed)) {
      claimed[*j] = true;
      listTaken[pairedWith[*j]] = true;
      result.changedThere.emplace_back(pairedWith[*j], std::move(upgraded));
      continue;
    }
    const auto j = goneByKey.next(key, unclaimed);
    if (!j) {
      result.missing.push_back(std::move(upgraded));
      continue;
    }
    claimed[*j] = true;
    // Changed here too, keeping its key; or gone from the list here.
    if (const auto i = changedHereByKey.next(key, [&](size_t k) { return !listTaken[k]; })) {
      listTaken[*i] = true;
      result.changedBoth.push_back(c->v->name);
      continue;
    }
    result.missing.push_back(std::move(upgraded));
  }
  return result;
}

CopyComparison CompareWithCopy(const std::string& copyBytes, const VehicleList& vehicles, const std::string& knownImage) {
  return CompareWithCopy(ReadListImage(copyBytes).records, vehicles, ReadListImage(knownImage).records);
}

void TakeFromCopy(VehicleList& vehicles, const CopyComparison& compared) {
  for (const auto& [at, values] : compared.changedThere) vehicles[at] = values;
  vehicles.insert(vehicles.end(), compared.missing.begin(), compared.missing.end());
}

bool ChangedSinceFile(const VehicleList& vehicles, const ListFile& file) {
  return SavedImage(vehicles) != file.listImage;
}

bool SaveVehicles(VehicleList& vehicles, const std::filesystem::path& dataFolder, KeptList* kept, ListFile* file) {
  VehicleList compacted(1);
  for (size_t i = 1; i < vehicles.size(); ++i)
    if (KeptBySave(vehicles[i])) compacted.push_back(std::move(vehicles[i]));
  vehicles = std::move(compacted);
  if (kept) *kept = {};
  bool ok = true;
  try {
    // What the file holds beyond the list in memory is kept before the list replaces it.
    const KeptList copy = KeepListBeforeSave(dataFolder, file);
    if (kept) *kept = copy;
    std::string image = FormatVehicleListFile(std::vector<VehicleProfile>(vehicles.begin() + 1, vehicles.end()));
    RecordIO::WriteFileAtomic(dataFolder / kVehicleListFile, image);
    if (file) {
      file->unread = false;
      file->bytesKnown = true;
      file->bytes = image;
      file->listImage = std::move(image);
    }
  } catch (const RecordIO::RecordError&) {
    ok = false;
  }
  vehicles[0] = DefaultVehicle();
  return ok;
}

}  // namespace MyVehicles
