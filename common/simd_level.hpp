// SPDX-License-Identifier: Apache-2.0
#pragma once
// The one choice of vector instructions for the loops that keep a fast form beside their
// plain one: the syllable-end marks, the remembered runs, the UTF-8 encoding and the pair
// window. The level is the highest this processor runs, decided once; the environment
// variable SYLVERT_SIMD (plain, ssse3, avx2, avx512) sets a ceiling on it, so that the
// plain and SSSE3 forms can run end to end on a processor with AVX-512. A ceiling above
// what the processor has gives what it has; avx2 gives the SSSE3 forms, no loop having
// one of its own; an unknown value is ignored. Every form writes the same bytes. Beyond
// x86 the level is plain and the variable is not read.

#include <optional>
#include <string_view>

#if defined(__x86_64__) || defined(__i386__)
#define SYLVERT_X86 1
#endif

namespace sylvert::common {

// In order: each level runs the forms of those below it. ssse3 is SSE2 to SSSE3, with the
// SSE4.1 lookup of the pair window where the processor has it; avx512 is AVX-512 BW with
// the byte permutes of VBMI, the byte compress of VBMI2, and BMI2.
enum class simd_level : unsigned char { plain, ssse3, avx512 };

// The highest level this processor runs (plain beyond x86), asked of it once.
simd_level processor_simd_level() noexcept;

// Whether the processor has SSE4.1, which the level ssse3 uses where it is there.
bool processor_has_sse41() noexcept;

// The ceiling a value of SYLVERT_SIMD names, if it names one.
std::optional<simd_level> simd_ceiling_named(std::string_view name) noexcept;
std::string_view simd_level_name(simd_level level) noexcept;

// The level for a processor of level `processor` under the variable's value (null: not
// set): the lower of the two.
simd_level simd_level_for(const char* variable, simd_level processor) noexcept;

// The level every loop uses, decided on the first call: after that a read of a constant.
simd_level chosen_simd_level() noexcept;
inline simd_level simd_level_in_use() noexcept {
  static const simd_level level = chosen_simd_level();
  return level;
}

} // namespace sylvert::common
