# Installation of both programs with their manual pages, and the Debian package.
#
#   cmake --install build/default --prefix /usr/local   # bin/, share/man/man1/, share/doc/sylvert/
#   cpack --config build/default/CPackConfig.cmake -G DEB   # sylvert_<version>_<arch>.deb
#
# The package is meant to pass lintian: the summary does not repeat the package name, the
# description has an extended part, the binaries are stripped, the manual pages and the
# changelog are compressed with gzip -9n (no name, no time stamp: the same bytes on every
# build), and the doc directory has a copyright file.

include(GNUInstallDirs)

set(sylvert_programs)
foreach(program sylvert1 sylvert3)
  if(TARGET ${program})
    list(APPEND sylvert_programs ${program})
  endif()
endforeach()

install(TARGETS ${sylvert_programs} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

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
foreach(program ${sylvert_programs})
  sylvert_compress(${PROJECT_SOURCE_DIR}/docs/${program}.1 ${program}.1 page)
  list(APPEND sylvert_man_pages ${page})
endforeach()
sylvert_compress(${PROJECT_SOURCE_DIR}/docs/changelog changelog changelog)
add_custom_target(sylvert_docs ALL DEPENDS ${sylvert_man_pages} ${changelog})

install(FILES ${sylvert_man_pages} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${PROJECT_SOURCE_DIR}/docs/copyright ${changelog}
        DESTINATION ${CMAKE_INSTALL_DOCDIR})

# Debian package.
set(SYLVERT_PACKAGE_MAINTAINER
    "sylvert maintainers <maintainers@users.noreply.c-seed-dd00da56.example>"
    CACHE STRING "Maintainer field of the Debian package: name <address>")

set(CPACK_PACKAGE_NAME sylvert)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "sylvert maintainers")
set(CPACK_PACKAGE_CONTACT ${SYLVERT_PACKAGE_MAINTAINER})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "romanised Tibetan to Unicode Tibetan script converters")
set(CPACK_PACKAGE_DESCRIPTION
    "Two console filters that take Tibetan written in a romanised transliteration
(the Wylie scheme, extended for Sanskrit) to Tibetan script in Unicode.
sylvert1 reduces the romanised spellings to a letter code of one byte per
letter, vowel or mark; sylvert3 checks every syllable against the rules of
Tibetan spelling, Sanskrit stacks included, and writes the text as UTF-16LE.
Illegal syllables are reported on the error stream and inside the output.")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${SYLVERT_PACKAGE_MAINTAINER})
set(CPACK_DEBIAN_PACKAGE_SECTION text)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_STRIP_FILES ON)
# Depends on the C and C++ runtimes as dpkg-shlibdeps finds them in the binaries.
find_program(SYLVERT_DPKG_SHLIBDEPS dpkg-shlibdeps)
if(SYLVERT_DPKG_SHLIBDEPS)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
endif()
set(CPACK_GENERATOR DEB)
include(CPack)
