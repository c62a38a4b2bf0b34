// An address-space cap that turns runaway allocation into a failure instead of a swapping
// machine, for the workbook reader's child process and for tests. Every sanitizer build maps far
// more address space than it uses (shadow memory, the thread checker's tables), so none of them
// takes the cap: they keep their own limits.
#pragma once
#include <sys/resource.h>

namespace ProcessLimits {

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__) || defined(__SANITIZE_HWADDRESS__)
inline constexpr bool kSanitizerBuild = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) || __has_feature(memory_sanitizer) || \
    __has_feature(hwaddress_sanitizer)
inline constexpr bool kSanitizerBuild = true;
#else
inline constexpr bool kSanitizerBuild = false;
#endif
#else
inline constexpr bool kSanitizerBuild = false;
#endif

inline void CapAddressSpace(rlim_t bytes) {
  if constexpr (!kSanitizerBuild) {
    const rlimit cap{bytes, bytes};
    ::setrlimit(RLIMIT_AS, &cap);
  }
}

}  // namespace ProcessLimits
