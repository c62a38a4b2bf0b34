// The network's external-ID members over its index in Directory.
#include <fstream>

#include "engine/network/DbfTable.h"
#include "engine/network/TExternID.h"
#include "engine/network/TKVnetBase.h"

namespace kvnet {

// Each line becomes one ID in file order, empty lines included; the CR strip makes CRLF files give
// the same IDs. Returns -40 when the file cannot be opened or anything but an allocation failure
// throws, and -41 when memory runs out.
int32_t TKVnetBase::ExternIDimport(const std::string& filename) {
  try {
    std::ifstream in(filename, std::ios::binary);
    if (!in) return -40;  // a missing input is not a file the import creates
    std::vector<std::string> ids;
    std::string line;
    while (std::getline(in, line)) {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      ids.push_back(line);
    }
    return FExternID->Import(ids, false, FDirectory);
  } catch (const std::bad_alloc&) {
    return -41;
  } catch (...) {
    return -40;
  }
}

// A nonzero fieldindex picks the field by 1-based position and ignores the name; 0 means look it
// up by name. Returns -32 when the table cannot be opened, -30 for an index past the last field,
// -20 for an unknown name and -22 for a type other than F, I, N or S.
int32_t TKVnetBase::ExternIDimport2(const std::string& filename, const std::string& fieldname,
                                    int32_t fieldindex) {
  try {
    TDbfTable table;
    if (!table.Open(filename)) return -32;
    if (fieldindex < 0 || fieldindex > table.FieldCount()) return -30;
    const int32_t field = fieldindex != 0 ? fieldindex : table.FieldIndex(fieldname);
    if (field == 0) return -20;
    const char type = table.FieldType(field);
    if (type != 'F' && type != 'I' && type != 'N' && type != 'S') return -22;
    std::vector<std::string> ids;
    ids.reserve(static_cast<size_t>(table.RecordCount()));
    for (int64_t r = 1; r <= table.RecordCount(); ++r)
      ids.push_back(type == 'I' ? std::to_string(table.IntValue(r, field)) : table.Value(r, field));
    return FExternID->Import(ids, type == 'I', FDirectory);
  } catch (const std::bad_alloc&) {
    return -41;
  } catch (...) {
    return -40;
  }
}

int32_t TKVnetBase::ExternIDopen(bool cache) { return FExternID->Open(FDirectory, cache); }

int32_t TKVnetBase::ExternIDfindIndex(const std::string& id) { return FExternID->FindIndex(id); }

std::string TKVnetBase::ExternIDfindID(int32_t link) { return FExternID->FindID(link); }

}  // namespace kvnet
