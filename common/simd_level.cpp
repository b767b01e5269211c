// SPDX-License-Identifier: Apache-2.0
#include "common/simd_level.hpp"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <utility>

namespace sylvert::common {

namespace {

constexpr std::array<std::pair<std::string_view, simd_level>, 4> ceilings = {{
    {"plain", simd_level::plain},
    {"ssse3", simd_level::ssse3},
    {"avx2", simd_level::ssse3},
    {"avx512", simd_level::avx512},
}};

#if SYLVERT_X86
// The first question may come before the constructors that would otherwise have read the
// processor's features (a state made while statics are set up), so the reading is done
// here first. The answer for the AVX-512 features includes whether the system saves the
// vector registers they use.
simd_level asked_of_processor() noexcept {
  __builtin_cpu_init();
  if (__builtin_cpu_supports("avx512f") != 0 && __builtin_cpu_supports("avx512bw") != 0 &&
      __builtin_cpu_supports("avx512vbmi") != 0 && __builtin_cpu_supports("avx512vbmi2") != 0 &&
      __builtin_cpu_supports("bmi2") != 0 && __builtin_cpu_supports("ssse3") != 0)
    return simd_level::avx512;
  if (__builtin_cpu_supports("ssse3") != 0)
    return simd_level::ssse3;
  return simd_level::plain;
}
#else
simd_level asked_of_processor() noexcept { return simd_level::plain; }
#endif

} // namespace

simd_level processor_simd_level() noexcept {
  static const simd_level level = asked_of_processor();
  return level;
}

bool processor_has_sse41() noexcept {
#if SYLVERT_X86
  static const bool has = [] {
    __builtin_cpu_init();
    return __builtin_cpu_supports("sse4.1") != 0;
  }();
  return has;
#else
  return false;
#endif
}

std::optional<simd_level> simd_ceiling_named(std::string_view name) noexcept {
  for (const auto& [spelling, level] : ceilings)
    if (spelling == name)
      return level;
  return std::nullopt;
}

std::string_view simd_level_name(simd_level level) noexcept {
  for (const auto& [spelling, named] : ceilings)
    if (named == level)
      return spelling;
  return {};
}

simd_level simd_level_for(const char* variable, simd_level processor) noexcept {
  if (variable == nullptr)
    return processor;
  const std::optional<simd_level> ceiling = simd_ceiling_named(variable);
  return ceiling ? std::min(*ceiling, processor) : processor;
}

// Beyond x86 there is only the plain level, and the environment is not read: the
// WebAssembly module's host gives it no environment.
simd_level chosen_simd_level() noexcept {
#if SYLVERT_X86
  return simd_level_for(std::getenv("SYLVERT_SIMD"), processor_simd_level());
#else
  return simd_level::plain;
#endif
}

} // namespace sylvert::common
