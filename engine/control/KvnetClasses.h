#pragma once
// Class identities of the library's two controls.
namespace kvnet {

inline constexpr const char* kProgIdKVnetBaseX = "kvnet.KVnetBaseX";
inline constexpr const char* kProgIdKVcalcX = "kvnet.KVcalcX";
inline constexpr const char* kClsidKVnetBaseX = "{3F6A2B1C-8D4E-4A57-9C1B-2E5D7F80A101}";
inline constexpr const char* kClsidKVcalcX = "{3F6A2B1C-8D4E-4A57-9C1B-2E5D7F80A102}";

}  // namespace kvnet
