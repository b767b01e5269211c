# SPDX-License-Identifier: Apache-2.0
# Imports an installed copy of the Python package with the interpreter it was built for
# and converts with it, as a user would:
#   python3 -c 'import sylvert; print(sylvert.to_unicode("bkra shis bde legs/").text)'
# Included by the install and package tests.
#
# Variables: PYTHON (the interpreter), PYTHON_MODULE (the file name of the extension
# sylvert._sylvert), PYTHON_ENVIRONMENT (NAME=VALUE,... that the interpreter needs to load
# the extension).

# The files of the package folder sylvert/ (the extension, the Python code, the type stub
# and the mark that the package is typed), for the install and package tests.
set(python_package_files ${PYTHON_MODULE} __init__.py _sylvert.pyi py.typed)

# Checks the package in site_dir, imported from there alone.
function(check_installed_python_module site_dir)
  foreach(file ${python_package_files})
    if(NOT EXISTS ${site_dir}/sylvert/${file})
      file(GLOB_RECURSE installed ${site_dir}/../*)
      message(FATAL_ERROR "${site_dir}/sylvert/${file} was not installed: ${installed}")
    endif()
  endforeach()
  string(REPLACE "," ";" environment "${PYTHON_ENVIRONMENT}")
  execute_process(
    COMMAND ${CMAKE_COMMAND} -E env ${environment} PYTHONPATH=${site_dir} PYTHONNOUSERSITE=1
            ${PYTHON} -c
            "import sylvert; print(sylvert._sylvert.__file__); print(sylvert.to_unicode(\"bkra shis bde legs/\").text)"
    OUTPUT_VARIABLE printed ERROR_VARIABLE errors RESULT_VARIABLE status)
  set(expected "${site_dir}/sylvert/${PYTHON_MODULE}\nབཀྲ་ཤིས་བདེ་ལེགས།\n")
  if(NOT status EQUAL 0 OR NOT printed STREQUAL expected)
    message(FATAL_ERROR "the installed module (status ${status}) printed:\n${printed}${errors}\n"
                        "not:\n${expected}")
  endif()
  message(STATUS "${PYTHON} imports sylvert from ${site_dir} and converts with it")
endfunction()

# Fails unless the interpreter searches dir (under its own prefix, such as
# /usr/lib/python3/dist-packages) for modules without being told.
function(expect_python_searches dir)
  execute_process(COMMAND ${CMAKE_COMMAND} -E env --unset=PYTHONPATH ${PYTHON} -c
                          "import sys; print('${dir}' in sys.path)"
                  OUTPUT_VARIABLE searched OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(NOT searched STREQUAL "True")
    message(FATAL_ERROR "${PYTHON} does not search ${dir} for modules")
  endif()
endfunction()
