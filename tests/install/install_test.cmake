# SPDX-License-Identifier: Apache-2.0
# Installs the build tree into a fresh prefix, as a user would with
#   cmake --install BUILD_DIR --prefix PREFIX
# then checks the installed files and runs the installed programs on the samples (the
# example tests build a program on the installed library).
#
#   cmake -D BUILD_DIR=... -D CONFIG=... -D WORK_DIR=... -D SOURCE_DIR=... -D LIBDIR=lib/...
#         -D SYLVERT1=... -D SYLVERT3=... -D PROGRAMS=sylvert1,sylvert3
#         [-D PYTHON=python3 -D PYTHON_MODULE=_sylvert.cpython-...so -D PYTHON_VERSION=3.X
#          -D PYTHON_DEBIAN=True|False] -P install_test.cmake

include(${CMAKE_CURRENT_LIST_DIR}/check_programs.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/check_python_module.cmake)
string(REPLACE "," ";" PROGRAMS "${PROGRAMS}")

file(REMOVE_RECURSE ${WORK_DIR})
file(MAKE_DIRECTORY ${WORK_DIR}/runs)
set(prefix ${WORK_DIR}/prefix)

include(${CMAKE_CURRENT_LIST_DIR}/install_tree.cmake)
install_build_tree(${prefix})

# The layout of GNUInstallDirs: programs in bin/, pages in share/man/man1/, the copyright
# and changelog in share/doc/sylvert/; the library's headers in include/sylvert/, the
# libraries with the files of CMake and pkg-config in LIBDIR (lib/<triplet> on Debian).
set(expected share/doc/sylvert/copyright include/sylvert/sylvert.h include/sylvert/sylvert.hpp
             include/sylvert/sylvert_export.h)
foreach(file libsylvert.so.1.0.0 libsylvert.so.1 libsylvert.so libsylvert.a pkgconfig/sylvert.pc
             cmake/sylvert/sylvertConfig.cmake cmake/sylvert/sylvertConfigVersion.cmake
             cmake/sylvert/sylvertTargets.cmake)
  list(APPEND expected ${LIBDIR}/${file})
endforeach()
foreach(program ${PROGRAMS})
  list(APPEND expected bin/${program} share/man/man1/${program}.1.gz)
endforeach()
list(FIND PROGRAMS sylvert command_at)
if(NOT command_at EQUAL -1)
  list(APPEND expected share/bash-completion/completions/sylvert)
endif()
foreach(path ${expected})
  if(NOT EXISTS ${prefix}/${path})
    file(GLOB_RECURSE installed RELATIVE ${prefix} ${prefix}/*)
    message(FATAL_ERROR "${path} is not installed; the prefix holds: ${installed}")
  endif()
endforeach()
# The library's names are links to the file of the full version, as ldconfig makes them.
file(READ_SYMLINK ${prefix}/${LIBDIR}/libsylvert.so so_link)
file(READ_SYMLINK ${prefix}/${LIBDIR}/libsylvert.so.1 soname_link)
if(NOT so_link STREQUAL "libsylvert.so.1" OR NOT soname_link STREQUAL "libsylvert.so.1.0.0")
  message(FATAL_ERROR "libsylvert.so -> ${so_link}, libsylvert.so.1 -> ${soname_link}")
endif()
# The doc directories of the library's Debian packages are made by cpack alone.
file(GLOB doc_dirs RELATIVE ${prefix}/share/doc ${prefix}/share/doc/*)
if(NOT doc_dirs STREQUAL "sylvert")
  message(FATAL_ERROR "share/doc/ holds ${doc_dirs}, not sylvert alone")
endif()

check_installed_programs(${prefix}/bin ${WORK_DIR}/runs)

# The Python package in the site directory of a prefix that is neither /usr nor /usr/local,
# that of a virtual environment or of ~/.local.
# Under /usr/local, for Debian's python3, it goes where that one searches (installed with
# DESTDIR into the work directory).
if(PYTHON_MODULE)
  check_installed_python_module(${prefix}/lib/python${PYTHON_VERSION}/site-packages)
  if(PYTHON_DEBIAN STREQUAL "True")
    set(local_site /usr/local/lib/python${PYTHON_VERSION}/dist-packages)
    execute_process(COMMAND ${CMAKE_COMMAND} -E env DESTDIR=${WORK_DIR}/destdir
                            ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix /usr/local
                            --config ${CONFIG} --component python
                    OUTPUT_VARIABLE log ERROR_VARIABLE log RESULT_VARIABLE status)
    if(NOT status EQUAL 0)
      message(FATAL_ERROR "cmake --install --prefix /usr/local --component python failed:\n${log}")
    endif()
    expect_python_searches(${local_site})
    check_installed_python_module(${WORK_DIR}/destdir${local_site})
  endif()
endif()

# A user who installed into a prefix reads the pages with man -M PREFIX/share/man.
find_program(MAN man)
if(MAN)
  foreach(program ${PROGRAMS})
    execute_process(COMMAND ${CMAKE_COMMAND} -E env MANPAGER=cat PAGER=cat MANWIDTH=80
                            ${MAN} -M ${prefix}/share/man ${program}
                    OUTPUT_VARIABLE page ERROR_VARIABLE err RESULT_VARIABLE status)
    if(NOT status EQUAL 0 OR NOT page MATCHES "${program} +- +convert")
      message(FATAL_ERROR "man -M ${prefix}/share/man ${program} failed (${status}): ${err}")
    endif()
  endforeach()
  message(STATUS "man -M ${prefix}/share/man finds the pages of ${PROGRAMS}")
else()
  message(STATUS "man is not installed: the installed pages were not opened with man")
endif()
