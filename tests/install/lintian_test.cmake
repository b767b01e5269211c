# SPDX-License-Identifier: Apache-2.0
# Runs lintian on the packages that package_test.cmake built in WORK_DIR (three, and
# python3-sylvert where PYTHON_MODULE is given) and fails
# on any error or warning (information tags are printed, not failed). The package of the
# shared library overrides the two tags of cpack's ldconfig calls (see cmake/install.cmake).
#
#   cmake -D WORK_DIR=... [-D PYTHON_MODULE=...] -P lintian_test.cmake

find_program(LINTIAN lintian)
if(NOT LINTIAN)
  message("SKIPPED: lintian is not installed (Debian package lintian), the package not linted")
  return()
endif()
file(GLOB debs ${WORK_DIR}/*.deb)
list(LENGTH debs count)
set(expected 3)
if(PYTHON_MODULE)
  set(expected 4)
endif()
if(NOT count EQUAL expected)
  message(FATAL_ERROR "${count} packages in ${WORK_DIR}, not ${expected}: the package test did not "
                      "build them")
endif()
execute_process(COMMAND ${LINTIAN} --fail-on error,warning --info ${debs}
                OUTPUT_VARIABLE report ERROR_VARIABLE errors RESULT_VARIABLE status)
message("${report}")
if(NOT status EQUAL 0)
  message(FATAL_ERROR "lintian (status ${status}) finds errors or warnings:\n${errors}")
endif()
message(STATUS "lintian finds no error and no warning")
