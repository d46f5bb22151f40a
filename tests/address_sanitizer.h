#pragma once
// Whether this program is built with AddressSanitizer: VELMORA_ASAN defined
// (for what only such a build includes) and kAddressSanitizer. clang tells
// it through __has_feature, GCC through __SANITIZE_ADDRESS__.
#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VELMORA_ASAN 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) && !defined(VELMORA_ASAN)
#define VELMORA_ASAN 1
#endif

namespace velmora::test {
#ifdef VELMORA_ASAN
inline constexpr bool kAddressSanitizer = true;
#else
inline constexpr bool kAddressSanitizer = false;
#endif
}  // namespace velmora::test
