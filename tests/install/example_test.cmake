# SPDX-License-Identifier: Apache-2.0
# Installs the build tree into a fresh prefix and builds examples/convert_string.cpp
# against the installed library alone, as a user would:
#   MODE=cmake       examples/CMakeLists.txt, find_package(sylvert) from CMAKE_PREFIX_PATH,
#                    once with sylvert::sylvert and once with sylvert::sylvert_static;
#   MODE=pkg-config  c++ convert_string.cpp $(pkg-config --cflags --libs sylvert), run with
#                    LD_LIBRARY_PATH; and, in a build without sanitizers, linked all static
#                    by the C compiler driver with pkg-config --static, which therefore
#                    must name the C++ runtime.
# Every program built is run and must print examples/convert_string.expected exactly.
#
#   cmake -D MODE=cmake|pkg-config -D BUILD_DIR=... -D CONFIG=... -D WORK_DIR=...
#         -D SOURCE_DIR=... -D CXX=... -D GENERATOR=... -D LIBDIR=lib/...
#         [-D SANITIZE_FLAGS=...] -P example_test.cmake

set(examples ${SOURCE_DIR}/examples)
set(expected ${examples}/convert_string.expected)
if(MODE STREQUAL "pkg-config")
  find_program(PKG_CONFIG NAMES pkgconf pkg-config)
  if(NOT PKG_CONFIG)
    message("SKIPPED: pkg-config is not installed (Debian package pkgconf), the example "
            "not built with it")
    return()
  endif()
endif()

file(REMOVE_RECURSE ${WORK_DIR})
set(prefix ${WORK_DIR}/prefix)
include(${CMAKE_CURRENT_LIST_DIR}/install_tree.cmake)
install_build_tree(${prefix})
set(libdir ${prefix}/${LIBDIR})

# Fails unless the command succeeds; what it printed goes into the message.
function(run what)
  execute_process(COMMAND ${ARGN} OUTPUT_VARIABLE log ERROR_VARIABLE log RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    list(JOIN ARGN " " command)
    message(FATAL_ERROR "${what} failed (${status}):\n${command}\n${log}")
  endif()
endfunction()

# Runs a built example and compares its output with the expected bytes. NEEDS_SHARED tells
# whether it must load libsylvert.so.1 (checked where readelf is installed).
find_program(READELF readelf)
function(expect_example_output program needs_shared)
  if(READELF)
    execute_process(COMMAND ${READELF} -d ${program} OUTPUT_VARIABLE dynamic)
    string(FIND "${dynamic}" "Shared library: [libsylvert.so.1]" at)
    if(needs_shared AND at EQUAL -1)
      message(FATAL_ERROR "${program} is not linked with libsylvert.so.1:\n${dynamic}")
    elseif(NOT needs_shared AND NOT at EQUAL -1)
      message(FATAL_ERROR "${program} loads libsylvert.so.1, though linked with the static library")
    endif()
  endif()
  execute_process(COMMAND ${CMAKE_COMMAND} -E env LD_LIBRARY_PATH=${libdir} ${program}
                  OUTPUT_FILE ${program}.out ERROR_VARIABLE errors RESULT_VARIABLE status)
  if(NOT status EQUAL 0 OR NOT errors STREQUAL "")
    message(FATAL_ERROR "${program} ended with status ${status}:\n${errors}")
  endif()
  execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${program}.out ${expected}
                  RESULT_VARIABLE differ)
  if(differ)
    file(READ ${program}.out output)
    message(FATAL_ERROR "${program} printed, unlike ${expected}:\n${output}")
  endif()
  message(STATUS "${program} prints ${expected}")
endfunction()

if(MODE STREQUAL "cmake")
  set(build ${WORK_DIR}/build)
  run("configuring examples/ with CMAKE_PREFIX_PATH=${prefix}"
      ${CMAKE_COMMAND} -S ${examples} -B ${build} -G ${GENERATOR}
      -DCMAKE_BUILD_TYPE=${CONFIG} -DCMAKE_CXX_COMPILER=${CXX} -DCMAKE_PREFIX_PATH=${prefix}
      "-DCMAKE_CXX_FLAGS=${SANITIZE_FLAGS}" "-DCMAKE_EXE_LINKER_FLAGS=${SANITIZE_FLAGS}"
      -DCMAKE_FIND_USE_PACKAGE_REGISTRY=OFF)
  # The package found must be the installed one.
  file(STRINGS ${build}/CMakeCache.txt found REGEX "^sylvert_DIR:")
  if(NOT found STREQUAL "sylvert_DIR:PATH=${libdir}/cmake/sylvert")
    message(FATAL_ERROR "find_package(sylvert) found ${found}, not ${libdir}/cmake/sylvert")
  endif()
  run("building examples/" ${CMAKE_COMMAND} --build ${build} --config ${CONFIG})
  expect_example_output(${build}/convert_string TRUE)
  expect_example_output(${build}/convert_string_static FALSE)
elseif(MODE STREQUAL "pkg-config")
  # Only the prefix's sylvert.pc, never one installed on the machine.
  set(ENV{PKG_CONFIG_PATH} ${libdir}/pkgconfig)
  set(ENV{PKG_CONFIG_LIBDIR} ${libdir}/pkgconfig)
  foreach(query cflags libs static)
    set(arguments --${query} sylvert)
    if(query STREQUAL "static")
      set(arguments --static --libs sylvert)
    endif()
    execute_process(COMMAND ${PKG_CONFIG} ${arguments} RESULT_VARIABLE status
                    OUTPUT_VARIABLE ${query} OUTPUT_STRIP_TRAILING_WHITESPACE)
    if(NOT status EQUAL 0)
      message(FATAL_ERROR "pkg-config ${arguments} failed (${status})")
    endif()
  endforeach()
  if(NOT cflags STREQUAL "-I${prefix}/include" OR NOT libs STREQUAL "-L${libdir} -lsylvert")
    message(FATAL_ERROR "pkg-config gives --cflags '${cflags}' --libs '${libs}'")
  endif()
  string(FIND "${static}" "${libs} -l" at)
  if(NOT at EQUAL 0)
    message(FATAL_ERROR "pkg-config --static --libs gives '${static}', no C++ runtime after "
                        "'${libs}'")
  endif()
  message(STATUS "pkg-config --cflags --libs: ${cflags} ${libs}; --static --libs: ${static}")
  separate_arguments(cflags UNIX_COMMAND "${cflags}")
  separate_arguments(libs UNIX_COMMAND "${libs}")
  separate_arguments(static UNIX_COMMAND "${static}")
  separate_arguments(sanitize UNIX_COMMAND "${SANITIZE_FLAGS}")
  set(program ${WORK_DIR}/convert_string)
  run("building the example" ${CXX} ${sanitize} ${examples}/convert_string.cpp ${cflags}
      ${libs} -o ${program})
  expect_example_output(${program} TRUE)

  find_program(CC NAMES cc gcc)
  if(SANITIZE_FLAGS)
    message(STATUS "a sanitizer build: no static link")
  elseif(NOT CC)
    message(STATUS "no C compiler: no static link")
  else()
    run("compiling the example" ${CXX} -c ${examples}/convert_string.cpp ${cflags}
        -o ${program}.o)
    run("linking the example all static" ${CC} -static ${program}.o ${static}
        -o ${program}_static)
    expect_example_output(${program}_static FALSE)
  endif()
else()
  message(FATAL_ERROR "MODE is cmake or pkg-config, not '${MODE}'")
endif()
