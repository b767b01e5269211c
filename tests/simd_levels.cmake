# SPDX-License-Identifier: Apache-2.0
# The end-to-end and differential tests again at each vector level below the processor's
# own (common/simd_level.hpp), so that the plain and SSSE3 forms of the hot loops run
# whole conversions on a processor that has more; the default runs above cover the
# processor's level. Each run is one test, NAME@LEVEL, labelled simd; a level this
# processor lacks is skipped. The tests chosen are those that convert whole texts through
# the programs, the command and the library and compare them with the plain reference
# converters or with each other; the slowest cases (many threads, large texts) stay out.
add_executable(at_simd_level support/at_simd_level.cpp)
target_link_libraries(at_simd_level PRIVATE sylvert_common)

set(sylvert_simd_levels plain)
if(CMAKE_SYSTEM_PROCESSOR MATCHES "^(x86_64|AMD64|amd64|i.86)$")
  list(APPEND sylvert_simd_levels ssse3 avx512)
endif()

#   sylvert_test_at_simd_levels(NAME TARGET [GTEST_FILTER])
function(sylvert_test_at_simd_levels name target)
  set(arguments)
  if(ARGC GREATER 2)
    set(arguments --gtest_filter=${ARGV2})
  endif()
  foreach(level IN LISTS sylvert_simd_levels)
    add_test(NAME ${name}@${level}
      COMMAND at_simd_level ${level} $<TARGET_FILE:${target}> ${arguments})
    set_tests_properties(${name}@${level} PROPERTIES LABELS simd SKIP_RETURN_CODE 77)
  endforeach()
endfunction()

sylvert_test_at_simd_levels(common common_tests SimdLevel.*)
sylvert_test_at_simd_levels(converter converter_tests)
sylvert_test_at_simd_levels(normaliser normaliser_tests)
sylvert_test_at_simd_levels(programs e2e_tests)
sylvert_test_at_simd_levels(hostile_input hostile_input_tests)
sylvert_test_at_simd_levels(command sylvert_command_tests "Command.*:Cases/Command.*")
sylvert_test_at_simd_levels(library library_tests
  "ExtendedWylieForms.*:Streaming.EveryCut*:Pipeline.*:OutputForms.*:ReportsLeftOut.*:ExtendedWylie.*:Cases/NonAscii.*:NonAsciiInUtf16.*:Cases/PipelinePositions.*:FrontEndHelpers.*")
