// SPDX-License-Identifier: Apache-2.0
#pragma once
// Whether this test was built with AddressSanitizer or ThreadSanitizer: their runtimes
// reserve terabytes of address space and want threads of their own, so the tests that
// run a program under ulimit skip there.

namespace sylvert::testing {

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
inline constexpr bool sanitized_build = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
inline constexpr bool sanitized_build = true;
#else
inline constexpr bool sanitized_build = false;
#endif
#else
inline constexpr bool sanitized_build = false;
#endif

} // namespace sylvert::testing
