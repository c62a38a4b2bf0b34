/*
 * A process-wide table maps integer handles to a control's kind and its engine object, guarded by
 * one mutex. Each control adds an entry in its constructor and removes it in its destructor.
 * ControlHandleFind serves SetNet's lookups, and ControlCount reports how many entries are live.
 */
#include "engine/control/ControlHandles.h"

#include <map>
#include <mutex>

namespace kvnet {
namespace {

struct Entry {
  TControlKind kind;
  void* component;
};

struct Table {
  std::mutex lock;
  std::map<int32_t, Entry> entries;
  // The first handle is 0x00010010 and each later one is 4 higher, for example 0x00010014 next.
  int32_t next = 0x00010010;
};

Table& Handles() {
  // Built on first use, so the table exists before the first control registers.
  static Table t;
  return t;
}

}  // namespace

int32_t ControlHandleAdd(TControlKind kind, void* component) {
  Table& t = Handles();
  std::lock_guard<std::mutex> g(t.lock);
  int32_t h = t.next;
  t.next += 4;
  t.entries[h] = Entry{kind, component};
  return h;
}

void ControlHandleRemove(int32_t handle) {
  Table& t = Handles();
  std::lock_guard<std::mutex> g(t.lock);
  // Erasing a handle that is not in the table changes nothing.
  t.entries.erase(handle);
}

bool ControlHandleFind(int32_t handle, TControlKind& kind, void*& component) {
  Table& t = Handles();
  std::lock_guard<std::mutex> g(t.lock);
  auto it = t.entries.find(handle);
  if (it == t.entries.end()) return false;
  kind = it->second.kind;
  component = it->second.component;
  return true;
}

int32_t ControlCount() {
  Table& t = Handles();
  std::lock_guard<std::mutex> g(t.lock);
  return static_cast<int32_t>(t.entries.size());
}

}  // namespace kvnet
