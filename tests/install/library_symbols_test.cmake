# SPDX-License-Identifier: Apache-2.0
# Checks the shared library's interface to the dynamic linker: its SONAME is
# libsylvert.so.1, it exports every function of the public headers, and nothing else of
# its own. Allowed: the C functions sylvert_*, the public classes (members, typeinfo,
# vtables), the whole-text functions of namespace sylvert, and what the C++ runtime's
# templates bring (std::). The internals (sylvert::converter::, sylvert::normaliser::,
# sylvert::library::, sylvert::common::) stay hidden.
#
#   cmake -D LIBRARY=.../libsylvert.so.1.0.0 -D INCLUDE_DIR=include/sylvert
#         -P library_symbols_test.cmake

cmake_minimum_required(VERSION 3.25)

find_program(NM nm)
find_program(READELF readelf)
if(NOT NM OR NOT READELF)
  message("SKIPPED: nm or readelf is not installed (Debian package binutils), "
          "the library's symbols not checked")
  return()
endif()

execute_process(COMMAND ${READELF} -d ${LIBRARY} OUTPUT_VARIABLE dynamic)
if(NOT dynamic MATCHES "\\(SONAME\\) +Library soname: \\[libsylvert\\.so\\.1\\]")
  message(FATAL_ERROR "${LIBRARY} has not the SONAME libsylvert.so.1:\n${dynamic}")
endif()

execute_process(COMMAND ${NM} -D --defined-only --demangle ${LIBRARY}
                OUTPUT_VARIABLE symbols RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "nm -D ${LIBRARY} failed (${status})")
endif()

# What the headers declare public.
file(READ ${INCLUDE_DIR}/sylvert.h c_header)
file(READ ${INCLUDE_DIR}/sylvert.hpp cxx_header)
string(REGEX MATCHALL "SYLVERT_API[^;(]* \\**(sylvert_[a-z0-9_]+)\\(" c_functions "${c_header}")
list(TRANSFORM c_functions REPLACE ".* \\**(sylvert_[a-z0-9_]+)\\($" "\\1")
string(REGEX MATCHALL "class SYLVERT_API [a-z_]+" classes "${cxx_header}")
list(TRANSFORM classes REPLACE "class SYLVERT_API " "")
string(REGEX MATCHALL "\nSYLVERT_API [^;(]* [a-z0-9_]+\\(" functions "${cxx_header}")
list(TRANSFORM functions REPLACE ".* ([a-z0-9_]+)\\($" "\\1")
list(JOIN classes "|" classes_alternatives)
list(JOIN functions "|" functions_alternatives)
list(LENGTH c_functions c_count)
list(LENGTH classes class_count)
list(LENGTH functions function_count)
if(c_count LESS 5 OR class_count LESS 3 OR function_count LESS 3)
  message(FATAL_ERROR "found only ${c_functions}, ${classes}, ${functions} in the headers")
endif()

set(public "^(${classes_alternatives})(::|$)|^(${functions_alternatives})\\(")
string(REPLACE "\n" ";" lines "${symbols}")
set(strays)
set(exported)
foreach(line IN LISTS lines)
  if(NOT line MATCHES "^[0-9a-f]* *[A-Za-z] (.+)$")
    continue()
  endif()
  # A class's typeinfo and vtable go with the class.
  string(REGEX REPLACE "^(typeinfo name|typeinfo|vtable|VTT|construction vtable) for " ""
         name "${CMAKE_MATCH_1}")
  if(name MATCHES "^sylvert_[a-z0-9_]+$")
    list(APPEND exported ${name})
  elseif(name MATCHES "^sylvert::(.*)$")
    # A function that returns a std::string carries its ABI's tag: "f[abi:cxx11](...)".
    string(REGEX REPLACE "\\[abi:[a-z0-9]+\\]" "" inner "${CMAKE_MATCH_1}")
    if(inner MATCHES "${public}")
      string(REGEX REPLACE "\\(.*" "" member "${inner}")
      list(APPEND exported "${member}")
    else()
      list(APPEND strays "${line}")
    endif()
  elseif(NOT name MATCHES "^std::")
    list(APPEND strays "${line}")
  endif()
endforeach()
if(strays)
  list(JOIN strays "\n" strays)
  message(FATAL_ERROR "${LIBRARY} exports symbols outside the public interface:\n${strays}")
endif()

# Every function of the headers, a constructor of every class, and the members that feed
# and finish a text.
set(missing)
foreach(symbol ${c_functions} ${functions})
  if(NOT symbol IN_LIST exported)
    list(APPEND missing ${symbol})
  endif()
endforeach()
foreach(class ${classes})
  if(NOT ${class}::${class} IN_LIST exported)
    list(APPEND missing ${class}::${class})
  endif()
endforeach()
foreach(member feed read_from finish)
  set(found ${exported})
  list(FILTER found INCLUDE REGEX "::${member}$")
  if(NOT found)
    list(APPEND missing "a class's ${member}")
  endif()
endforeach()
if(missing)
  list(JOIN missing ", " missing)
  message(FATAL_ERROR "${LIBRARY} does not export ${missing}")
endif()
list(REMOVE_DUPLICATES exported)
list(LENGTH exported count)
message(STATUS "libsylvert.so.1 exports the ${count} public functions, members and classes "
               "alone")
