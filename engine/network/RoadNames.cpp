// The network's road-name slots 1..99.
#include "engine/network/TKVnetBase.h"
#include "engine/network/TRoadFile.h"

namespace kvnet {

// Slots 1..99 each hold one road-name file. An open slot is closed before loading again, so
// reloading the same id replaces it.
int32_t TKVnetBase::RoadNameLoad(int32_t id, bool cache) {
  if (!FLoaded) return -10;
  if (id < 1 || id > 99) return -30;
  TRoadFile& slot = *FRoadFiles[id];
  if (slot.IsOpen()) slot.Close();
  return slot.Load(FDirectory, cache, LinkMax(), id, FEncryptionKey);
}

void TKVnetBase::RoadNameClose(int32_t id) {
  if (id >= 1 && id <= 99 && FRoadFiles[id]->IsOpen()) FRoadFiles[id]->Close();
}

// The output text is cleared first, so every error leaves an empty string: -10 means not loaded,
// -30 a bad slot or link, -49 a slot that is not open.
int32_t TKVnetBase::RoadName1_Get(int32_t id, int32_t linkID, std::string& text) {
  text.clear();
  if (!FLoaded) return -10;
  if (id < 1 || id > 99 || !CheckLink(linkID)) return -30;
  TRoadFile& slot = *FRoadFiles[id];
  if (!slot.IsOpen()) return -49;
  text = slot.LinkName(linkID);
  return 0;
}

int32_t TKVnetBase::RoadName2_Get(int32_t id, int32_t roadNameID, std::string& text) {
  text.clear();
  if (!FLoaded) return -10;
  if (id < 1 || id > 99 || roadNameID <= 0) return -30;
  TRoadFile& slot = *FRoadFiles[id];
  if (!slot.IsOpen()) return -49;
  // Name numbers run from 1 to the slot's K(); larger ones give -30.
  if (roadNameID > slot.K()) return -30;
  text = slot.NameByIndex(roadNameID);
  return 0;
}

// The same return carries the name index on success and -10, -30 or -49 on failure.
int32_t TKVnetBase::RoadNameID_Get(int32_t id, int32_t linkID) {
  if (!FLoaded) return -10;
  if (id < 1 || id > 99 || !CheckLink(linkID)) return -30;
  TRoadFile& slot = *FRoadFiles[id];
  if (!slot.IsOpen()) return -49;
  return static_cast<int32_t>(slot.NameIndex(linkID));
}

// Creation does not need a loaded network, but it refuses with -48 while the slot is open. A
// temporary TRoadFile writes the file, and its progress is forwarded with this component as
// sender.
int32_t TKVnetBase::RoadNameCreate(int32_t id, const std::string& filename) {
  if (id < 1 || id > 99) return -30;
  if (FRoadFiles[id]->IsOpen()) return -48;
  TRoadFile writer;
  writer.Sender = this;
  writer.OnProgress = [this](void*, uint8_t p) {
    if (FOnRoadNameCreateProgress) FOnRoadNameCreateProgress(this, p);
  };
  return writer.CreateFromText(filename, FDirectory, id, FEncryptionKey);
}

int32_t TKVnetBase::RoadNameCreate2(int32_t id, const std::string& filename,
                                    const std::string& fieldname1, const std::string& fieldname2,
                                    int32_t fieldindex1, int32_t fieldindex2) {
  if (id < 1 || id > 99) return -30;
  if (FRoadFiles[id]->IsOpen()) return -48;
  TRoadFile writer;
  writer.Sender = this;
  writer.OnProgress = [this](void*, uint8_t p) {
    if (FOnRoadNameCreateProgress) FOnRoadNameCreateProgress(this, p);
  };
  return writer.CreateFromTable(filename, FDirectory, fieldname1, fieldname2, fieldindex1,
                                fieldindex2, id, FEncryptionKey);
}

}  // namespace kvnet
