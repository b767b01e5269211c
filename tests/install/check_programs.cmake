# SPDX-License-Identifier: Apache-2.0
# Runs installed copies of the programs on the bundled samples and compares every byte of
# their output, their error stream and their exit status with what the programs of the
# build tree give for the same input. Included by the install and package tests.
#
# Variables: SOURCE_DIR (the source tree), SYLVERT1 and SYLVERT3 (programs of the build
# tree).

# Fails the test with the differing file named, when two files differ.
function(expect_same_file actual expected what)
  execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${actual} ${expected}
                  RESULT_VARIABLE differ)
  if(differ)
    message(FATAL_ERROR "${what}: ${actual} differs from ${expected}")
  endif()
endfunction()

# Runs `program input output` in the work directory: a file argument, or stdin:/stdout:
# fed from and into files. Leaves <tag>.out, <tag>.err and the status in <tag>_status.
function(run_once tag program input output work)
  set(io)
  if(input STREQUAL "stdin:")
    set(io INPUT_FILE ${work}/${tag}.in)
  endif()
  if(output STREQUAL "stdout:")
    list(APPEND io OUTPUT_FILE ${work}/${tag}.out)
    set(output_arg stdout:)
  else()
    set(output_arg ${work}/${tag}.out)
  endif()
  execute_process(COMMAND ${program} ${input} ${output_arg} ${io}
                  ERROR_FILE ${work}/${tag}.err RESULT_VARIABLE status)
  set(${tag}_status ${status} PARENT_SCOPE)
endfunction()

# The installed program against the build tree's on one input, through named files and
# through the standard streams.
function(expect_same_run name installed reference input work)
  foreach(io file streams)
    if(io STREQUAL file)
      set(in_arg ${input})
      set(out_arg file)
    else()
      configure_file(${input} ${work}/${name}-installed-${io}.in COPYONLY)
      configure_file(${input} ${work}/${name}-reference-${io}.in COPYONLY)
      set(in_arg stdin:)
      set(out_arg stdout:)
    endif()
    run_once(${name}-installed-${io} ${installed} ${in_arg} ${out_arg} ${work})
    run_once(${name}-reference-${io} ${reference} ${in_arg} ${out_arg} ${work})
    set(a ${work}/${name}-installed-${io})
    set(b ${work}/${name}-reference-${io})
    if(NOT "${${name}-installed-${io}_status}" STREQUAL "${${name}-reference-${io}_status}")
      message(FATAL_ERROR "${name} (${io}): installed program ended with status "
                          "'${${name}-installed-${io}_status}', the built one with "
                          "'${${name}-reference-${io}_status}'")
    endif()
    expect_same_file(${a}.out ${b}.out "${name} (${io}) output")
    expect_same_file(${a}.err ${b}.err "${name} (${io}) error stream")
  endforeach()
  file(SIZE ${work}/${name}-installed-file.out size)
  message(STATUS "${name}: ${size} bytes, status ${${name}-installed-file_status}, "
                 "same as the built program")
endfunction()

# Checks the programs in bin_dir; work is an empty directory for the files of the runs.
function(check_installed_programs bin_dir work)
  set(sample_lc ${SOURCE_DIR}/samples/sample.lc)
  set(sample_txt ${SOURCE_DIR}/samples/sample.txt)
  if(NOT EXISTS ${bin_dir}/sylvert3)
    message(FATAL_ERROR "${bin_dir}/sylvert3 was not installed")
  endif()
  expect_same_run(sylvert3 ${bin_dir}/sylvert3 ${SYLVERT3} ${sample_lc} ${work})

  if(NOT EXISTS ${bin_dir}/sylvert1)
    message(FATAL_ERROR "${bin_dir}/sylvert1 was not installed")
  endif()
  expect_same_run(sylvert1 ${bin_dir}/sylvert1 ${SYLVERT1} ${sample_txt} ${work})

  # The pipe of the manual pages, from romanised text to UTF-16LE, with the installed
  # programs; it must give what the two steps give through a file.
  execute_process(
    COMMAND ${bin_dir}/sylvert1 ${sample_txt} stdout:
    COMMAND ${bin_dir}/sylvert3 stdin: stdout:
    OUTPUT_FILE ${work}/pipe.out ERROR_QUIET RESULTS_VARIABLE statuses)
  if(NOT statuses STREQUAL "0;0")
    message(FATAL_ERROR "sylvert1 | sylvert3 ended with statuses ${statuses}")
  endif()
  execute_process(COMMAND ${bin_dir}/sylvert3 ${work}/sylvert1-installed-file.out
                          ${work}/two-steps.out
                  ERROR_QUIET RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "sylvert3 on the letter code of the sample ended with status ${status}")
  endif()
  expect_same_file(${work}/pipe.out ${work}/two-steps.out "sylvert1 | sylvert3")
  file(READ ${work}/pipe.out bom LIMIT 2 HEX)
  if(NOT bom STREQUAL "fffe")
    message(FATAL_ERROR "the output of sylvert1 | sylvert3 does not begin with FF FE")
  endif()
  message(STATUS "sylvert1 ${sample_txt} stdout: | sylvert3 stdin: stdout: gives the same "
                 "bytes as the two steps through a file")
endfunction()
