# Builds the Debian package as a user would with
#   cpack --config BUILD_DIR/CPackConfig.cmake -G DEB
# checks its metadata and contents, unpacks it with dpkg-deb -x and runs the programs
# from the unpacked tree on the samples.
#
#   cmake -D CPACK=cpack -D CPACK_CONFIG=... -D CONFIG=... -D WORK_DIR=... -D VERSION=...
#         -D SOURCE_DIR=... -D SYLVERT3=... [-D SYLVERT1=...] -D PROGRAMS=sylvert1,sylvert3
#         -P package_test.cmake

include(${CMAKE_CURRENT_LIST_DIR}/check_programs.cmake)
string(REPLACE "," ";" PROGRAMS "${PROGRAMS}")

find_program(DPKG_DEB dpkg-deb)
if(NOT DPKG_DEB)
  message("SKIPPED: dpkg-deb is not installed (Debian package dpkg), no Debian package built")
  return()
endif()

file(REMOVE_RECURSE ${WORK_DIR})
file(MAKE_DIRECTORY ${WORK_DIR}/runs)

execute_process(COMMAND ${CPACK} --config ${CPACK_CONFIG} -G DEB -C ${CONFIG} -B ${WORK_DIR}
                OUTPUT_VARIABLE log ERROR_VARIABLE log RESULT_VARIABLE status)
file(GLOB debs ${WORK_DIR}/*.deb)
list(LENGTH debs count)
if(NOT status EQUAL 0 OR NOT count EQUAL 1)
  message(FATAL_ERROR "cpack -G DEB made ${count} packages (status ${status}):\n${log}")
endif()
set(deb ${debs})
get_filename_component(deb_name ${deb} NAME)
message(STATUS "built ${deb_name}")

# Metadata.
function(deb_field field out_var)
  execute_process(COMMAND ${DPKG_DEB} --field ${deb} ${field}
                  OUTPUT_VARIABLE value OUTPUT_STRIP_TRAILING_WHITESPACE)
  set(${out_var} "${value}" PARENT_SCOPE)
endfunction()
deb_field(Package package)
deb_field(Version version)
deb_field(Architecture architecture)
deb_field(Maintainer maintainer)
deb_field(Section section)
deb_field(Description description)
deb_field(Depends depends)
if(NOT package STREQUAL "sylvert" OR NOT version STREQUAL VERSION)
  message(FATAL_ERROR "package '${package}' version '${version}', not sylvert ${VERSION}")
endif()
find_program(DPKG dpkg)
if(DPKG)
  execute_process(COMMAND ${DPKG} --print-architecture
                  OUTPUT_VARIABLE machine OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(NOT architecture STREQUAL machine)
    message(FATAL_ERROR "architecture '${architecture}', this machine is '${machine}'")
  endif()
endif()
if(NOT maintainer MATCHES "^[^<>]+ <[^<>@ ]+@[^<>@ ]+>$")
  message(FATAL_ERROR "the maintainer '${maintainer}' is not 'name <address>'")
endif()
if(section STREQUAL "")
  message(FATAL_ERROR "the package has no section")
endif()
# A synopsis that does not repeat the package name, then an extended description.
string(FIND "${description}" "\n" line_end)
string(SUBSTRING "${description}" 0 ${line_end} synopsis)
set(extended "")
if(line_end GREATER 0)
  string(SUBSTRING "${description}" ${line_end} -1 extended)
  string(STRIP "${extended}" extended)
endif()
if(synopsis STREQUAL "" OR synopsis MATCHES "^sylvert" OR extended STREQUAL "")
  message(FATAL_ERROR "the description needs a synopsis without the package name and an "
                      "extended part:\n${description}")
endif()
message(STATUS "sylvert ${version} ${architecture}, Depends: ${depends}")

# Contents: the programs executable, the pages and the doc files readable, all owned by root.
execute_process(COMMAND ${DPKG_DEB} --contents ${deb} OUTPUT_VARIABLE contents)
set(expected "-rw-r--r-- root/root [0-9]+ [-0-9]+ [:0-9]+ \\./usr/share/doc/sylvert/copyright"
             "-rw-r--r-- root/root [0-9]+ [-0-9]+ [:0-9]+ \\./usr/share/doc/sylvert/changelog\\.gz")
foreach(program ${PROGRAMS})
  list(APPEND expected
       "-rwxr-xr-x root/root [0-9]+ [-0-9]+ [:0-9]+ \\./usr/bin/${program}"
       "-rw-r--r-- root/root [0-9]+ [-0-9]+ [:0-9]+ \\./usr/share/man/man1/${program}\\.1\\.gz")
endforeach()
string(REGEX REPLACE " +" " " contents_one_space "${contents}")
foreach(entry ${expected})
  if(NOT contents_one_space MATCHES "(^|\n)${entry}\n")
    message(FATAL_ERROR "no entry '${entry}' in the package:\n${contents}")
  endif()
endforeach()

# Unpack and run.
execute_process(COMMAND ${DPKG_DEB} -x ${deb} ${WORK_DIR}/root RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "dpkg-deb -x ${deb} failed")
endif()
set(root ${WORK_DIR}/root)
check_installed_programs(${root}/usr/bin ${WORK_DIR}/runs)

# Stripped programs: no symbol table left.
find_program(READELF readelf)
if(READELF)
  foreach(program ${PROGRAMS})
    execute_process(COMMAND ${READELF} -S ${root}/usr/bin/${program} OUTPUT_VARIABLE sections)
    if(sections MATCHES "\\.symtab")
      message(FATAL_ERROR "usr/bin/${program} in the package is not stripped")
    endif()
  endforeach()
endif()

# gzip -9n: no file name (flags 00), no time stamp (00000000), best compression (02).
set(compressed usr/share/doc/sylvert/changelog.gz)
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
message(STATUS "${deb_name} unpacks with dpkg-deb -x and its programs run")
