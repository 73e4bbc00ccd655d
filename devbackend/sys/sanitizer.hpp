#pragma once

namespace sorterra {

// Whether this build runs under AddressSanitizer, which reserves terabytes of address
// space for itself: no limit of address space can then be set on sorterra-dev's own
// processes, and their memory says nothing about a release build's.
#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool kAddressSanitizer = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
inline constexpr bool kAddressSanitizer = true;
#else
inline constexpr bool kAddressSanitizer = false;
#endif
#else
inline constexpr bool kAddressSanitizer = false;
#endif

}  // namespace sorterra
