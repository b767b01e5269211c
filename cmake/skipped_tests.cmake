# SPDX-License-Identifier: Apache-2.0
# A test that cannot run because something is not installed (a Debian package, a tool, the
# page test's npm packages) says so on a line beginning "SKIPPED: ", naming what to
# install, or exits with status 77; it is counted as skipped and named in the closing
# summary. In CI (CI=true), whose machine tools/install-dependencies has given everything,
# such a test fails instead. Missing reference data (kept beside the source tree, not in
# it) are no such dependency: their tests report themselves skipped everywhere.
set(SYLVERT_CI OFF)
if("$ENV{CI}" STREQUAL "true")
  set(SYLVERT_CI ON)
endif()
#   sylvert_skipped_without_dependency(TEST... [PATTERN regex])
# PATTERN: what the tests print when they skip; by default a line beginning "SKIPPED: ".
function(sylvert_skipped_without_dependency)
  cmake_parse_arguments(PARSE_ARGV 0 ARG "" "PATTERN" "")
  if(NOT DEFINED ARG_PATTERN)
    set(ARG_PATTERN "(^|\n)SKIPPED: ")
  endif()
  foreach(test IN LISTS ARG_UNPARSED_ARGUMENTS)
    if(SYLVERT_CI)
      set_tests_properties(${test} PROPERTIES FAIL_REGULAR_EXPRESSION "${ARG_PATTERN}")
    else()
      set_tests_properties(${test} PROPERTIES SKIP_REGULAR_EXPRESSION "${ARG_PATTERN}"
                                              SKIP_RETURN_CODE 77)
    endif()
  endforeach()
endfunction()

# A test that stands for others that are not built because MESSAGE's dependency is missing.
function(sylvert_missing_dependency_test name message)
  add_test(NAME ${name} COMMAND ${CMAKE_COMMAND} -E echo "SKIPPED: ${message}")
  sylvert_skipped_without_dependency(${name})
endfunction()
