#pragma once

// TELVORO_ADDRESS_SANITIZER is defined in a build with AddressSanitizer (GCC or clang).
#if defined(__SANITIZE_ADDRESS__)
#define TELVORO_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TELVORO_ADDRESS_SANITIZER 1
#endif
#endif
