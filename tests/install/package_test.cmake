# SPDX-License-Identifier: Apache-2.0
# Builds the Debian packages as a user would with
#   cpack --config BUILD_DIR/CPackConfig.cmake -G DEB
# checks their metadata and contents, unpacks them with dpkg-deb -x and runs the programs
# from the unpacked tree on the samples. Three packages: sylvert (the programs),
# libsylvert1 (the shared library) and libsylvert-dev (what building on it needs); and
# python3-sylvert (the Python package) where PYTHON_MODULE is given.
#
#   cmake -D CPACK=cpack -D CPACK_CONFIG=... -D CONFIG=... -D WORK_DIR=... -D VERSION=...
#         -D LIBDIR=lib/<triplet> -D SOURCE_DIR=... -D SYLVERT1=... -D SYLVERT3=...
#         -D PROGRAMS=sylvert1,sylvert3
#         [-D PYTHON=python3 -D PYTHON_MODULE=_sylvert.cpython-...so -D PYTHON_VERSION=3.X]
#         -P package_test.cmake

cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/check_programs.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/check_python_module.cmake)
string(REPLACE "," ";" PROGRAMS "${PROGRAMS}")

find_program(DPKG_DEB dpkg-deb)
if(NOT DPKG_DEB)
  message("SKIPPED: dpkg-deb is not installed (Debian package dpkg), no Debian package built")
  return()
endif()
find_program(FILE file) # with which cpack finds the shared library, for the shlibs file
if(NOT FILE)
  message("SKIPPED: file is not installed (Debian package file), no Debian package built")
  return()
endif()

file(REMOVE_RECURSE ${WORK_DIR})
file(MAKE_DIRECTORY ${WORK_DIR}/runs)

set(packages sylvert libsylvert1 libsylvert-dev)
if(PYTHON_MODULE)
  list(APPEND packages python3-sylvert)
endif()
set(all_packages ${packages})
list(LENGTH packages expected)
execute_process(COMMAND ${CPACK} --config ${CPACK_CONFIG} -G DEB -C ${CONFIG} -B ${WORK_DIR}
                OUTPUT_VARIABLE log ERROR_VARIABLE log RESULT_VARIABLE status)
file(GLOB debs ${WORK_DIR}/*.deb)
list(LENGTH debs count)
if(NOT status EQUAL 0 OR NOT count EQUAL expected)
  message(FATAL_ERROR "cpack -G DEB made ${count} packages, not ${expected} (status ${status}):\n${log}")
endif()
# Nor any warning: each says what the packaging got wrong (a shared object without a
# soname taken for a library, ...).
if(log MATCHES "CMake (Deprecation )?Warning")
  message(FATAL_ERROR "cpack -G DEB warns:\n${log}")
endif()

function(deb_field deb field out_var)
  execute_process(COMMAND ${DPKG_DEB} --field ${deb} ${field}
                  OUTPUT_VARIABLE value OUTPUT_STRIP_TRAILING_WHITESPACE)
  set(${out_var} "${value}" PARENT_SCOPE)
endfunction()

find_program(DPKG dpkg)
if(DPKG)
  execute_process(COMMAND ${DPKG} --print-architecture
                  OUTPUT_VARIABLE machine OUTPUT_STRIP_TRAILING_WHITESPACE)
endif()

# What each package holds, as `dpkg-deb --contents` lists it: mode, path (and link target).
set(plain "-rw-r--r-- root/root [0-9]+ [-0-9]+ [:0-9]+ \\./usr/")
set(symlink "lrwxrwxrwx root/root 0 [-0-9]+ [:0-9]+ \\./usr/")
string(REPLACE "." "\\." lib "${LIBDIR}")
set(contents_of_sylvert)
foreach(program ${PROGRAMS})
  list(APPEND contents_of_sylvert
       "-rwxr-xr-x root/root [0-9]+ [-0-9]+ [:0-9]+ \\./usr/bin/${program}"
       "${plain}share/man/man1/${program}\\.1\\.gz")
  if(program STREQUAL "sylvert")
    list(APPEND contents_of_sylvert "${plain}share/bash-completion/completions/sylvert")
  endif()
endforeach()
set(contents_of_libsylvert1
    "${plain}${lib}/libsylvert\\.so\\.1\\.0\\.0"
    "${symlink}${lib}/libsylvert\\.so\\.1 -> libsylvert\\.so\\.1\\.0\\.0")
set(contents_of_libsylvert-dev
    "${plain}include/sylvert/sylvert\\.h" "${plain}include/sylvert/sylvert\\.hpp"
    "${plain}include/sylvert/sylvert_export\\.h" "${plain}${lib}/libsylvert\\.a"
    "${symlink}${lib}/libsylvert\\.so -> libsylvert\\.so\\.1"
    "${plain}${lib}/pkgconfig/sylvert\\.pc" "${plain}${lib}/cmake/sylvert/sylvertConfig\\.cmake"
    "${plain}${lib}/cmake/sylvert/sylvertConfigVersion\\.cmake"
    "${plain}${lib}/cmake/sylvert/sylvertTargets\\.cmake")
# The package folder in the directory of Debian's own Python modules.
set(contents_of_python3-sylvert)
foreach(file ${python_package_files})
  string(REPLACE "." "\\." file "${file}")
  list(APPEND contents_of_python3-sylvert "${plain}lib/python3/dist-packages/sylvert/${file}")
endforeach()
set(section_of_sylvert text)
set(section_of_libsylvert1 libs)
set(section_of_libsylvert-dev libdevel)
set(section_of_python3-sylvert python)

set(all_paths)
foreach(deb ${debs})
  get_filename_component(deb_name ${deb} NAME)
  deb_field(${deb} Package package)
  deb_field(${deb} Version version)
  deb_field(${deb} Architecture architecture)
  deb_field(${deb} Maintainer maintainer)
  deb_field(${deb} Section section)
  deb_field(${deb} Description description)
  deb_field(${deb} Depends depends)
  if(NOT package IN_LIST packages OR NOT version STREQUAL VERSION)
    message(FATAL_ERROR "${deb_name}: package '${package}' version '${version}', not one of "
                        "${packages} ${VERSION}")
  endif()
  list(REMOVE_ITEM packages ${package})
  set(deb_${package} ${deb})
  if(DPKG AND NOT architecture STREQUAL machine)
    message(FATAL_ERROR "${package}: architecture '${architecture}', this machine is '${machine}'")
  endif()
  if(NOT maintainer MATCHES "^[^<>]+ <[^<>@ ]+@[^<>@ ]+>$")
    message(FATAL_ERROR "${package}: the maintainer '${maintainer}' is not 'name <address>'")
  endif()
  if(NOT section STREQUAL section_of_${package})
    message(FATAL_ERROR "${package}: section '${section}', not ${section_of_${package}}")
  endif()
  # A synopsis that does not repeat the package name, then an extended description.
  string(FIND "${description}" "\n" line_end)
  string(SUBSTRING "${description}" 0 ${line_end} synopsis)
  set(extended "")
  if(line_end GREATER 0)
    string(SUBSTRING "${description}" ${line_end} -1 extended)
    string(STRIP "${extended}" extended)
  endif()
  if(synopsis STREQUAL "" OR synopsis MATCHES "^(lib|python3-)?sylvert" OR extended STREQUAL "")
    message(FATAL_ERROR "${package}: the description needs a synopsis without the package "
                        "name and an extended part:\n${description}")
  endif()
  message(STATUS "${deb_name}: ${package} ${version} ${architecture}, Depends: ${depends}")

  # Contents: programs executable, everything else readable, all owned by root; each
  # package with its copyright and changelog.
  execute_process(COMMAND ${DPKG_DEB} --contents ${deb} OUTPUT_VARIABLE contents)
  string(REGEX REPLACE " +" " " contents_one_space "${contents}")
  foreach(entry ${contents_of_${package}} "${plain}share/doc/${package}/copyright"
                "${plain}share/doc/${package}/changelog\\.gz")
    if(NOT contents_one_space MATCHES "(^|\n)${entry}\n")
      message(FATAL_ERROR "no entry '${entry}' in ${deb_name}:\n${contents}")
    endif()
  endforeach()
  string(REGEX MATCHALL "\\./usr/[^\n]*[^/\n]\n" paths "${contents_one_space}")
  list(APPEND all_paths ${paths})
endforeach()

# dpkg installs no two packages that hold the same file.
set(paths ${all_paths})
list(REMOVE_DUPLICATES paths)
if(NOT paths STREQUAL all_paths)
  message(FATAL_ERROR "a file stands in two packages:\n${all_paths}")
endif()

# The development files need the shared library of the same version; the shared library
# tells dpkg its soname (shlibs) and has ldconfig run (trigger).
deb_field(${deb_libsylvert-dev} Depends depends)
if(NOT depends MATCHES "(^|, )libsylvert1 \\(= ${VERSION}\\)(,|$)")
  message(FATAL_ERROR "libsylvert-dev depends on '${depends}', not libsylvert1 (= ${VERSION})")
endif()
foreach(control "shlibs:libsylvert 1 libsylvert1 (= ${VERSION})"
                "triggers:activate-noawait ldconfig")
  string(REGEX MATCH "^[a-z]+" member "${control}")
  string(REGEX REPLACE "^[a-z]+:" "" line "${control}")
  execute_process(COMMAND ${DPKG_DEB} --info ${deb_libsylvert1} ${member}
                  OUTPUT_VARIABLE content OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(NOT content STREQUAL line)
    message(FATAL_ERROR "libsylvert1: the ${member} file is '${content}', not '${line}'")
  endif()
endforeach()

# Unpack and run.
set(root ${WORK_DIR}/root)
foreach(deb ${debs})
  execute_process(COMMAND ${DPKG_DEB} -x ${deb} ${root} RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "dpkg-deb -x ${deb} failed")
  endif()
endforeach()
check_installed_programs(${root}/usr/bin ${WORK_DIR}/runs)

# The package needs the interpreter of its version, and lies where that one searches.
if(PYTHON_MODULE)
  deb_field(${deb_python3-sylvert} Depends depends)
  if(NOT depends MATCHES "(^|, )python3 \\(>= ${PYTHON_VERSION}~\\), python3 \\(<< ")
    message(FATAL_ERROR "python3-sylvert depends on '${depends}', not python3 (>= ${PYTHON_VERSION}~)")
  endif()
  expect_python_searches(/usr/lib/python3/dist-packages)
  check_installed_python_module(${root}/usr/lib/python3/dist-packages)
endif()

# sylvert.pc names the prefix of the packages.
file(STRINGS ${root}/usr/${LIBDIR}/pkgconfig/sylvert.pc prefix REGEX "^prefix=")
if(NOT prefix STREQUAL "prefix=/usr")
  message(FATAL_ERROR "sylvert.pc in libsylvert-dev says '${prefix}', not prefix=/usr")
endif()

# Stripped programs and shared library: no symbol table left.
find_program(READELF readelf)
if(READELF)
  set(binaries usr/${LIBDIR}/libsylvert.so.1.0.0)
  if(PYTHON_MODULE)
    list(APPEND binaries usr/lib/python3/dist-packages/sylvert/${PYTHON_MODULE})
  endif()
  foreach(program ${PROGRAMS})
    list(APPEND binaries usr/bin/${program})
  endforeach()
  foreach(binary ${binaries})
    execute_process(COMMAND ${READELF} -S ${root}/${binary} OUTPUT_VARIABLE sections)
    if(sections MATCHES "\\.symtab")
      message(FATAL_ERROR "${binary} in the package is not stripped")
    endif()
  endforeach()
endif()

# gzip -9n: no file name (flags 00), no time stamp (00000000), best compression (02).
set(compressed)
foreach(package ${all_packages})
  list(APPEND compressed usr/share/doc/${package}/changelog.gz)
endforeach()
foreach(program ${PROGRAMS})
  list(APPEND compressed usr/share/man/man1/${program}.1.gz)
endforeach()
foreach(path ${compressed})
  file(READ ${root}/${path} header LIMIT 9 HEX)
  if(NOT header STREQUAL "1f8b08000000000002")
    message(FATAL_ERROR "${path} is not compressed with gzip -9n (header ${header})")
  endif()
endforeach()

# The changelog's latest entry is this version.
find_program(GZIP gzip)
if(GZIP)
  execute_process(COMMAND ${GZIP} -dc ${root}/usr/share/doc/sylvert/changelog.gz
                  OUTPUT_VARIABLE changelog)
  if(NOT changelog MATCHES "^sylvert \\(${VERSION}\\) ")
    message(FATAL_ERROR "the changelog does not begin with version ${VERSION}:\n${changelog}")
  endif()
endif()
message(STATUS "the ${expected} packages unpack with dpkg-deb -x and the programs run")
