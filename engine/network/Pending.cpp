// Members whose implementation is still being written.
#include "engine/network/TExternID.h"
#include "engine/network/TKVnetBase.h"
#include "engine/network/TTurnRestrictions.h"

namespace kvnet {

// Only the link count is kept; NWLoad passes L + 1 so that links 1..L fit.
TTurnRestrictions::TTurnRestrictions(int32_t linkCount) : linkCount_(linkCount) {}
float TTurnRestrictions::BucketCost(int32_t, int32_t) const { return 0; }

// These ExternID members return fixed codes or an empty string and read no file.
int32_t TKVnetBase::ExternIDimport(const std::string&) { return -53; }
int32_t TKVnetBase::ExternIDimport2(const std::string&, const std::string&, int32_t) { return -53; }
int32_t TKVnetBase::ExternIDopen(bool) { return -53; }
int32_t TKVnetBase::ExternIDfindIndex(const std::string&) { return -19; }
std::string TKVnetBase::ExternIDfindID(int32_t) { return {}; }
int32_t TKVnetBase::NodeCreate() { return -53; }

}  // namespace kvnet
