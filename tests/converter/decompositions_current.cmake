# SPDX-License-Identifier: Apache-2.0
# Writes the Tibetan decompositions afresh from utf8proc and compares them with the
# checked-in header, byte for byte.
#   cmake -DTOOL=make_tibetan_decompositions -DCHECKED_IN=... -DFRESH=... -P this
execute_process(COMMAND ${TOOL} ${FRESH} COMMAND_ERROR_IS_FATAL ANY)
execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${CHECKED_IN} ${FRESH}
                RESULT_VARIABLE different)
if(different)
  message(FATAL_ERROR "${CHECKED_IN} differs from what utf8proc gives now (${FRESH}): "
                      "cmake --build build/default --target update_tibetan_decompositions")
endif()
