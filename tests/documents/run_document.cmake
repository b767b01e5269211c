# SPDX-License-Identifier: Apache-2.0
# Runs the sylvert command on a document and compares every byte of its standard output,
# its error stream and its exit status with the expected ones; then again with -o, where
# the file must hold the same bytes, or, after a run with trouble (status 2), be left as it
# was:
#   cmake -DPROGRAM=sylvert "-DARGS=--spans={,}|--keep-marks" -DINPUT=article.txt -DEXPECTED=article.bo.txt
#         -DEXPECTED_ERR=article.err -DSTATUS=0 -DWORK=build/dir -P run_document.cmake
# The input is named as given, from the folder of this script, as the error stream shows it.
foreach(variable PROGRAM INPUT EXPECTED EXPECTED_ERR STATUS WORK)
  if(NOT DEFINED ${variable})
    message(FATAL_ERROR "run_document.cmake needs -D${variable}=...")
  endif()
endforeach()
file(MAKE_DIRECTORY "${WORK}")
string(REPLACE "|" ";" ARGS "${ARGS}") # the arguments, joined by | to pass as one

function(compare written expected)
  execute_process(COMMAND "${CMAKE_COMMAND}" -E compare_files "${written}" "${expected}"
                  RESULT_VARIABLE differs)
  if(NOT differs EQUAL 0)
    message(FATAL_ERROR "${written} differs from ${expected}")
  endif()
endfunction()

function(check_status status)
  if(NOT status STREQUAL "${STATUS}")
    message(FATAL_ERROR "${PROGRAM} ${ARGS} ${INPUT} ended with ${status}, not ${STATUS}")
  endif()
endfunction()

execute_process(COMMAND "${PROGRAM}" ${ARGS} "${INPUT}"
                WORKING_DIRECTORY "${CMAKE_CURRENT_LIST_DIR}"
                OUTPUT_FILE "${WORK}/out" ERROR_FILE "${WORK}/err" RESULT_VARIABLE status)
check_status("${status}")
compare("${WORK}/out" "${EXPECTED}")
compare("${WORK}/err" "${EXPECTED_ERR}")

# With -o: nothing on the standard output, the same reports, the file whole or untouched.
if(ARGS MATCHES "--check")
  return()
endif()
file(WRITE "${WORK}/old" "the old file\n")
file(COPY_FILE "${WORK}/old" "${WORK}/file")
execute_process(COMMAND "${PROGRAM}" ${ARGS} -o "${WORK}/file" "${INPUT}"
                WORKING_DIRECTORY "${CMAKE_CURRENT_LIST_DIR}"
                OUTPUT_FILE "${WORK}/out" ERROR_FILE "${WORK}/err" RESULT_VARIABLE status)
check_status("${status}")
file(SIZE "${WORK}/out" printed)
if(NOT printed EQUAL 0)
  message(FATAL_ERROR "${PROGRAM} with -o printed on the standard output")
endif()
compare("${WORK}/err" "${EXPECTED_ERR}")
if(STATUS STREQUAL "2")
  compare("${WORK}/file" "${WORK}/old")
else()
  compare("${WORK}/file" "${EXPECTED}")
endif()
