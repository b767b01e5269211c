# SPDX-License-Identifier: Apache-2.0
# Installs the build tree BUILD_DIR (configuration CONFIG) into a fresh prefix, as a user
# would with cmake --install; fails the test if that fails.
function(install_build_tree prefix)
  execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${prefix}
                          --config ${CONFIG}
                  OUTPUT_VARIABLE log ERROR_VARIABLE log RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "cmake --install failed (${status}):\n${log}")
  endif()
endfunction()
