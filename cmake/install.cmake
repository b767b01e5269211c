# SPDX-License-Identifier: Apache-2.0
# Installation of both programs with their manual pages, of the library for other
# programs to use, and the Debian packages.
#
#   cmake --install build/default --prefix /usr/local
#       bin/, share/man/man1/, share/doc/sylvert/, include/sylvert/, and the libraries with
#       the files of CMake and pkg-config in lib/<triplet>/ (see below)
#   cpack --config build/default/CPackConfig.cmake -G DEB
#
# cpack makes one Debian package per install component, as Debian splits a library:
#   sylvert          (programs)     the programs and their manual pages
#   libsylvert1      (library)      libsylvert.so.1 and what it points to
#   libsylvert-dev   (development)  the headers, libsylvert.a, the libsylvert.so link, the
#                                   CMake package (find_package(sylvert)) and sylvert.pc
#   python3-sylvert  (python)       the Python package sylvert, where it is built
# The programs link the static library, so the package of the programs stands alone.
#
# The packages are meant to pass lintian: the summaries do not repeat the package name,
# the descriptions have an extended part, the binaries are stripped, the manual pages and
# the changelog are compressed with gzip -9n (no name, no time stamp: the same bytes on
# every build), every package has a copyright file and a changelog, the libraries and
# sylvert.pc lie in the multiarch directory, and the package of the shared library has a
# shlibs file and the ldconfig trigger.

include(GNUInstallDirs)

set(sylvert_programs sylvert1 sylvert3)
# The sylvert command, whose target is sylvert_command (sylvert is the library).
set(sylvert_installed_programs ${sylvert_programs} sylvert_command)
install(TARGETS ${sylvert_installed_programs} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR}
        COMPONENT programs)

# The library: the shared one with its links, the static one, the public headers. On
# Debian the libraries go into the multiarch directory lib/<triplet>, which the dynamic
# loader, pkg-config and find_package search under /usr and /usr/local alike and which
# Debian packages must use; GNUInstallDirs chooses it for the prefix /usr only, and the
# packages come from a build for /usr/local. A CMAKE_INSTALL_LIBDIR other than its
# default "lib" is kept.
if(CMAKE_INSTALL_LIBDIR STREQUAL "lib" AND CMAKE_LIBRARY_ARCHITECTURE)
  set(sylvert_libdir lib/${CMAKE_LIBRARY_ARCHITECTURE})
else()
  set(sylvert_libdir ${CMAKE_INSTALL_LIBDIR})
endif()
set_property(TARGET sylvert PROPERTY sylvert_install_libdir ${sylvert_libdir}) # for the tests
install(TARGETS sylvert sylvert_static EXPORT sylvert_targets
        LIBRARY DESTINATION ${sylvert_libdir} COMPONENT library NAMELINK_COMPONENT development
        ARCHIVE DESTINATION ${sylvert_libdir} COMPONENT development)
install(FILES ${PROJECT_SOURCE_DIR}/include/sylvert/sylvert.h
              ${PROJECT_SOURCE_DIR}/include/sylvert/sylvert.hpp
              ${PROJECT_SOURCE_DIR}/include/sylvert/sylvert_export.h
        DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/sylvert COMPONENT development)

# find_package(sylvert) gives sylvert::sylvert (shared) and sylvert::sylvert_static; any
# 1.x is accepted where 1.0 is asked for. The files find the prefix from where they lie.
include(CMakePackageConfigHelpers)
set(sylvert_cmake_dir ${sylvert_libdir}/cmake/sylvert)
configure_package_config_file(${PROJECT_SOURCE_DIR}/cmake/sylvertConfig.cmake.in
  ${PROJECT_BINARY_DIR}/sylvertConfig.cmake INSTALL_DESTINATION ${sylvert_cmake_dir})
write_basic_package_version_file(${PROJECT_BINARY_DIR}/sylvertConfigVersion.cmake
  COMPATIBILITY SameMajorVersion)
install(EXPORT sylvert_targets NAMESPACE sylvert:: FILE sylvertTargets.cmake
        DESTINATION ${sylvert_cmake_dir} COMPONENT development)
install(FILES ${PROJECT_BINARY_DIR}/sylvertConfig.cmake
              ${PROJECT_BINARY_DIR}/sylvertConfigVersion.cmake
        DESTINATION ${sylvert_cmake_dir} COMPONENT development)

# sylvert.pc for pkg-config. Its prefix is the one installed into, known only at install
# time (cmake --install --prefix, cpack's /usr): the template is filled now with all but
# the prefix, whose placeholder stays for the install to fill. Linking the static library
# needs the C++ runtime that the compiler driver adds (for g++: -lstdc++ -lm); the shared
# library records it itself.
set(sylvert_pc_libs_private)
foreach(library ${CMAKE_CXX_IMPLICIT_LINK_LIBRARIES})
  if(NOT library MATCHES "^(c|gcc|gcc_s|gcc_eh)$")
    string(APPEND sylvert_pc_libs_private " -l${library}")
  endif()
endforeach()
string(PREPEND sylvert_pc_libs_private "-lexpat ") # XML documents
string(STRIP "${sylvert_pc_libs_private}" sylvert_pc_libs_private)
set(sylvert_pc_prefix "@CMAKE_INSTALL_PREFIX@")
configure_file(${PROJECT_SOURCE_DIR}/cmake/sylvert.pc.in ${PROJECT_BINARY_DIR}/sylvert.pc.in @ONLY)
# One file per destination, so that installs into different prefixes may run at once.
install(CODE "set(sylvert_pc_template [[${PROJECT_BINARY_DIR}/sylvert.pc.in]])
set(sylvert_pc_made [[${PROJECT_BINARY_DIR}/pkgconfig]])
set(sylvert_pc_dir [[${sylvert_libdir}/pkgconfig]])" COMPONENT development)
install(CODE [[
  string(MD5 destination "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}")
  configure_file(${sylvert_pc_template} ${sylvert_pc_made}/${destination}/sylvert.pc @ONLY)
  file(INSTALL ${sylvert_pc_made}/${destination}/sylvert.pc
       DESTINATION ${CMAKE_INSTALL_PREFIX}/${sylvert_pc_dir})
]] COMPONENT development)

# Manual pages and the changelog are installed compressed; man and Debian's tools read .gz.
find_program(SYLVERT_GZIP gzip)
set(sylvert_doc_dir ${PROJECT_BINARY_DIR}/docs)
set(sylvert_compressed)

# Copies a file of docs/ into the build tree as <name>.gz, or as <name> where there is no gzip.
function(sylvert_compress source name out_var)
  if(SYLVERT_GZIP)
    set(plain ${sylvert_doc_dir}/${name})
    add_custom_command(
      OUTPUT ${plain}.gz
      COMMAND ${CMAKE_COMMAND} -E copy ${source} ${plain}
      COMMAND ${SYLVERT_GZIP} -9nf ${plain}
      DEPENDS ${source}
      COMMENT "Compressing ${name}"
      VERBATIM)
    set(${out_var} ${plain}.gz PARENT_SCOPE)
  else()
    set(${out_var} ${source} PARENT_SCOPE)
  endif()
endfunction()

set(sylvert_man_pages)
set(sylvert_paged_programs ${sylvert_programs} sylvert)
foreach(program ${sylvert_paged_programs})
  sylvert_compress(${PROJECT_SOURCE_DIR}/docs/${program}.1 ${program}.1 page)
  list(APPEND sylvert_man_pages ${page})
endforeach()
sylvert_compress(${PROJECT_SOURCE_DIR}/docs/changelog changelog changelog)
add_custom_target(sylvert_docs ALL DEPENDS ${sylvert_man_pages} ${changelog})

install(FILES ${sylvert_man_pages} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT programs)
# Where bash-completion looks for the completion of a command of the same name.
install(FILES ${PROJECT_SOURCE_DIR}/docs/sylvert.bash-completion
        DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions RENAME sylvert
        COMPONENT programs)
install(FILES ${PROJECT_SOURCE_DIR}/docs/copyright ${changelog}
        DESTINATION ${CMAKE_INSTALL_DOCDIR} COMPONENT programs)
# Each Debian package has its doc directory; an install into a prefix has sylvert's alone.
set(sylvert_package_programs sylvert)
set(sylvert_package_library libsylvert${PROJECT_VERSION_MAJOR})
set(sylvert_package_development libsylvert-dev)
set(sylvert_package_python python3-sylvert)
set(sylvert_packaged_components library development)
if(TARGET sylvert_python)
  list(APPEND sylvert_packaged_components python)
endif()
foreach(component ${sylvert_packaged_components})
  install(FILES ${PROJECT_SOURCE_DIR}/docs/copyright ${changelog}
          DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/${sylvert_package_${component}}
          COMPONENT ${component} EXCLUDE_FROM_ALL)
endforeach()

# The Python package, the folder sylvert/ (the extension, __init__.py, the type stub and
# py.typed), in the site directory that the interpreter it was built for searches under
# the prefix: for Debian's python3, lib/python3/dist-packages under /usr (where Debian's
# own modules lie) and lib/python3.X/dist-packages under /usr/local; under any other
# prefix, or for another interpreter, lib/python3.X/site-packages, the layout of a virtual
# environment and of ~/.local. The prefix is known only at install time (the packages come
# from a build for /usr/local), so the directory is chosen then; SYLVERT_PYTHON_INSTALL_DIR,
# when set, is taken as it stands.
if(TARGET sylvert_python)
  # Set by python/CMakeLists.txt: the interpreter's version, the next one, whether it is
  # Debian's, and the package's files in the source tree.
  foreach(property version next_version debian sources)
    get_target_property(sylvert_python_${property} sylvert_python sylvert_python_${property})
  endforeach()
  set(SYLVERT_PYTHON_INSTALL_DIR "" CACHE STRING
      "Where the Python package goes, under the prefix (empty: the interpreter's site directory)")
  install(CODE "set(sylvert_python_files [[$<TARGET_FILE:sylvert_python>;${sylvert_python_sources}]])
set(sylvert_python_debian [[${sylvert_python_debian}]])
set(sylvert_python_version [[${sylvert_python_version}]])
set(sylvert_python_dir [[${SYLVERT_PYTHON_INSTALL_DIR}]])
set(sylvert_strip [[${CMAKE_STRIP}]])" COMPONENT python)
  install(CODE [[
    if(sylvert_python_dir STREQUAL "")
      set(sylvert_python_dir lib/python${sylvert_python_version}/site-packages)
      if(sylvert_python_debian STREQUAL "True" AND CMAKE_INSTALL_PREFIX STREQUAL "/usr")
        set(sylvert_python_dir lib/python3/dist-packages)
      elseif(sylvert_python_debian STREQUAL "True" AND CMAKE_INSTALL_PREFIX STREQUAL "/usr/local")
        set(sylvert_python_dir lib/python${sylvert_python_version}/dist-packages)
      endif()
    endif()
    if(NOT IS_ABSOLUTE "${sylvert_python_dir}")
      set(sylvert_python_dir "${CMAKE_INSTALL_PREFIX}/${sylvert_python_dir}")
    endif()
    set(sylvert_python_package "${sylvert_python_dir}/sylvert")
    # A module is loaded, not run: no execute bits.
    file(INSTALL ${sylvert_python_files} DESTINATION ${sylvert_python_package}
         PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
    if(CMAKE_INSTALL_DO_STRIP AND sylvert_strip)
      list(GET sylvert_python_files 0 sylvert_python_module)
      get_filename_component(sylvert_python_module ${sylvert_python_module} NAME)
      execute_process(COMMAND ${sylvert_strip} --strip-unneeded
                              "$ENV{DESTDIR}${sylvert_python_package}/${sylvert_python_module}"
                      RESULT_VARIABLE sylvert_stripped)
      if(NOT sylvert_stripped EQUAL 0)
        message(FATAL_ERROR "${sylvert_strip} failed on ${sylvert_python_module}")
      endif()
    endif()
  ]] COMPONENT python)
endif()

# Debian packages.
set(SYLVERT_PACKAGE_MAINTAINER
    "sylvert maintainers <maintainers@users.noreply.c-seed-dd00da56.example>"
    CACHE STRING "Maintainer field of the Debian package: name <address>")

set(CPACK_PACKAGE_NAME sylvert)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "sylvert maintainers")
set(CPACK_PACKAGE_CONTACT ${SYLVERT_PACKAGE_MAINTAINER})
# For the generators that show a licence; a Debian package has it in its copyright file.
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${SYLVERT_PACKAGE_MAINTAINER})
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_STRIP_FILES ON)
# Control files with the modes that policy asks for: 0755 for scripts, 0644 for the others.
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# The prefix of the packages, /usr, is the install prefix while cpack installs (into
# DESTDIR), so that sylvert.pc names it.
set(CPACK_INSTALL_PREFIX /usr)
set(CPACK_SET_DESTDIR ON)

set(CPACK_DEB_COMPONENT_INSTALL ON)
# Each package's summary is the first line of its description below: the common summary,
# which CPackDeb would put before it, stays empty.
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "")
set(CPACK_COMPONENTS_ALL programs ${sylvert_packaged_components})
set(CPACK_DEBIAN_PROGRAMS_PACKAGE_NAME ${sylvert_package_programs})
set(CPACK_DEBIAN_PROGRAMS_PACKAGE_SECTION text)
set(CPACK_DEBIAN_PROGRAMS_DESCRIPTION
    "romanised Tibetan to Unicode Tibetan script converters
Console filters that take Tibetan written in a romanised transliteration
(the Wylie scheme, extended for Sanskrit) to Tibetan script in Unicode.
sylvert converts files or the standard input to UTF-8 in one step and
reports each illegal syllable with its file, line and column.
sylvert1 reduces the romanised spellings to a letter code of one byte per
letter, vowel or mark; sylvert3 checks every syllable against the rules of
Tibetan spelling, Sanskrit stacks included, and writes the text as UTF-16LE.
Illegal syllables are reported on the error stream and inside the output.")

set(sylvert_library_description
    "A library that takes Tibetan written in a romanised transliteration (the
Wylie scheme, extended for Sanskrit) to Tibetan script in Unicode, checking
every syllable against the rules of Tibetan spelling. Text is fed in chunks
of any size, in bounded memory; illegal syllables are reported with their
line and column. It has a C and a C++ interface.")
set(CPACK_DEBIAN_LIBRARY_PACKAGE_NAME ${sylvert_package_library})
set(CPACK_DEBIAN_LIBRARY_PACKAGE_SECTION libs)
set(CPACK_DEBIAN_LIBRARY_DESCRIPTION
    "romanised Tibetan to Unicode Tibetan script conversion library
${sylvert_library_description}")

set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_NAME ${sylvert_package_development})
set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_SECTION libdevel)
set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_DEPENDS
    "${sylvert_package_library} (= ${PROJECT_VERSION}), libexpat1-dev")
set(CPACK_DEBIAN_DEVELOPMENT_DESCRIPTION
    "development files of the romanised Tibetan conversion library
${sylvert_library_description}
.
This package has the headers, the static library, and the files with which
find_package(sylvert) in CMake and pkg-config find the library.")

# The shared library's package: a shlibs file, and the ldconfig trigger. cpack also
# writes a postinst and a postrm that call ldconfig, which the trigger makes needless
# but harmless: lintian is told so. The shlibs file is written here, for this package
# alone: cpack's CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS holds for every package, and in
# python3-sylvert it would take the Python extension, which has no soname (a module is
# loaded by its path), for a library, and warn that it cannot list it.
set(sylvert_shlibs ${PROJECT_BINARY_DIR}/debian/shlibs)
file(WRITE ${sylvert_shlibs} "libsylvert ${PROJECT_VERSION_MAJOR} ${sylvert_package_library} "
                             "(= ${PROJECT_VERSION})\n")
set(sylvert_triggers ${PROJECT_BINARY_DIR}/debian/triggers)
file(WRITE ${sylvert_triggers} "activate-noawait ldconfig\n")
set(CPACK_DEBIAN_LIBRARY_PACKAGE_CONTROL_EXTRA ${sylvert_shlibs} ${sylvert_triggers})
set(sylvert_overrides ${PROJECT_BINARY_DIR}/debian/${sylvert_package_library})
file(WRITE ${sylvert_overrides}
     "${sylvert_package_library}: maintscript-calls-ldconfig [postinst]
${sylvert_package_library}: maintscript-calls-ldconfig [postrm]
")
install(FILES ${sylvert_overrides} DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/lintian/overrides
        COMPONENT library EXCLUDE_FROM_ALL)
# Depends on the C and C++ runtimes as dpkg-shlibdeps finds them in the binaries.
find_program(SYLVERT_DPKG_SHLIBDEPS dpkg-shlibdeps)
if(SYLVERT_DPKG_SHLIBDEPS)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
endif()

# The Python module, linked with the static library: its package stands alone but for
# the interpreter of the version it was built for.
set(CPACK_DEBIAN_PYTHON_PACKAGE_NAME ${sylvert_package_python})
set(CPACK_DEBIAN_PYTHON_PACKAGE_SECTION python)
set(CPACK_DEBIAN_PYTHON_PACKAGE_DEPENDS
    "python3 (>= ${sylvert_python_version}~), python3 (<< ${sylvert_python_next_version})")
set(CPACK_DEBIAN_PYTHON_DESCRIPTION
    "romanised Tibetan to Unicode Tibetan script conversion for Python
The Python 3 package sylvert takes Tibetan written in a romanised
transliteration (the Wylie scheme, extended for Sanskrit) to Tibetan script
in Unicode, checking every syllable against the rules of Tibetan spelling,
and Tibetan script back to romanised text. Each problem comes back as a
record with its line and column.
.
sylvert.to_unicode(text) and sylvert.to_romanised(text) convert a str or
bytes; sylvert.convert_file(source, destination) streams a file of any size
in bounded memory, either way. The package is typed: mypy checks the calls
of a program against its types.")

set(CPACK_GENERATOR DEB)
include(CPack)
