#pragma once
// Window handles of the library's controls: the number a network control gives through
// Identifier and a calculation control's SetNet looks up. Valid only inside the process.
#include <cstdint>

namespace kvnet {

class TKVnetBase;

enum class TControlKind { Network, Calculation };

// Enters a control and returns its handle (never 0).
int32_t ControlHandleAdd(TControlKind kind, void* component);
void ControlHandleRemove(int32_t handle);
// The control of that handle: false when there is none.
bool ControlHandleFind(int32_t handle, TControlKind& kind, void*& component);
// Number of live controls (the library may unload when it is 0).
int32_t ControlCount();

}  // namespace kvnet
