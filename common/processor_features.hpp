// SPDX-License-Identifier: Apache-2.0
#pragma once
// Which vector instructions this processor has, for the loops that keep a fast form
// beside their plain one. Each is asked of the processor once; the first question may
// come before the constructors that would otherwise have read its features (a state made
// while statics are set up), so the reading is done here first.

#if defined(__x86_64__) || defined(__i386__)
#define SYLVERT_X86 1

namespace sylvert::common {

inline bool has_ssse3() noexcept {
  static const bool has = [] {
    __builtin_cpu_init();
    return __builtin_cpu_supports("ssse3") != 0;
  }();
  return has;
}

inline bool has_sse41() noexcept {
  static const bool has = [] {
    __builtin_cpu_init();
    return __builtin_cpu_supports("sse4.1") != 0;
  }();
  return has;
}

// AVX-512 with the byte permutes of VBMI and the byte compress of VBMI2, and BMI2; the
// processor's answer for these includes whether the system saves the vector registers
// they use.
inline bool has_avx512_bytes() noexcept {
  static const bool has = [] {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx512f") != 0 && __builtin_cpu_supports("avx512bw") != 0 &&
           __builtin_cpu_supports("avx512vbmi") != 0 &&
           __builtin_cpu_supports("avx512vbmi2") != 0 && __builtin_cpu_supports("bmi2") != 0;
  }();
  return has;
}

} // namespace sylvert::common
#endif
