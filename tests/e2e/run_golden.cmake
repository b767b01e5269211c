# SPDX-License-Identifier: Apache-2.0
# Runs a program on an input file and compares every byte it writes, its error stream and
# its exit status with the golden files:
#   cmake -DPROGRAM=sylvert1 -DINPUT=in.txt -DOUTPUT=out.lc -DEXPECTED=golden.lc
#         -DEXPECTED_ERR=golden.lc.err -P run_golden.cmake
foreach(variable PROGRAM INPUT OUTPUT EXPECTED EXPECTED_ERR)
  if(NOT DEFINED ${variable})
    message(FATAL_ERROR "run_golden.cmake needs -D${variable}=...")
  endif()
endforeach()

get_filename_component(directory "${OUTPUT}" DIRECTORY)
file(MAKE_DIRECTORY "${directory}")
file(REMOVE "${OUTPUT}")
execute_process(COMMAND "${PROGRAM}" "${INPUT}" "${OUTPUT}"
                OUTPUT_FILE "${OUTPUT}.out" ERROR_FILE "${OUTPUT}.err"
                RESULT_VARIABLE status)
if(NOT status STREQUAL "0")
  message(FATAL_ERROR "${PROGRAM} ended with status ${status}")
endif()
file(SIZE "${OUTPUT}.out" printed)
if(NOT printed EQUAL 0)
  message(FATAL_ERROR "${PROGRAM} printed on the standard output")
endif()
foreach(pair "${OUTPUT};${EXPECTED}" "${OUTPUT}.err;${EXPECTED_ERR}")
  list(GET pair 0 written)
  list(GET pair 1 golden)
  execute_process(COMMAND "${CMAKE_COMMAND}" -E compare_files "${written}" "${golden}"
                  RESULT_VARIABLE differs)
  if(NOT differs EQUAL 0)
    message(FATAL_ERROR "${written} differs from ${golden}")
  endif()
endforeach()
