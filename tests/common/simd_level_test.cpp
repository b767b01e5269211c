// SPDX-License-Identifier: Apache-2.0
#include "common/simd_level.hpp"

#include <gtest/gtest.h>

#include <cstdlib>

namespace sylvert::common {
namespace {

// The variable sets a ceiling: the level is the lower of it and the processor's; avx2
// gives the SSSE3 forms, and a value that names no level leaves the processor's.
TEST(SimdLevel, IsTheProcessorsUnderTheCeilingOfTheVariable) {
  using enum simd_level;
  struct row {
    const char* variable;
    simd_level processor, chosen;
  };
  const row rows[] = {
      {nullptr, avx512, avx512}, {"plain", avx512, plain},   {"ssse3", avx512, ssse3},
      {"avx2", avx512, ssse3},   {"avx512", avx512, avx512}, {"avx512", ssse3, ssse3},
      {"avx2", plain, plain},    {"ssse3", plain, plain},    {"", ssse3, ssse3},
      {"AVX512", ssse3, ssse3},  {"sse2", avx512, avx512},   {"plain ", avx512, avx512},
  };
  for (const row& r : rows)
    EXPECT_EQ(simd_level_for(r.variable, r.processor), r.chosen)
        << (r.variable ? r.variable : "(not set)") << " on " << simd_level_name(r.processor);
}

TEST(SimdLevel, NamesEachLevelAsTheVariableDoes) {
  for (const simd_level level : {simd_level::plain, simd_level::ssse3, simd_level::avx512})
    EXPECT_EQ(simd_ceiling_named(simd_level_name(level)), level);
}

// The level in use is the one this run's variable gives, as at_simd_level sets it for the
// runs of the tests at each level.
TEST(SimdLevel, InUseIsTheOneTheEnvironmentGives) {
  EXPECT_EQ(simd_level_in_use(),
            simd_level_for(std::getenv("SYLVERT_SIMD"), processor_simd_level()));
}

} // namespace
} // namespace sylvert::common
