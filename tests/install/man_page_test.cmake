# SPDX-License-Identifier: Apache-2.0
# Renders a manual page with every groff warning on and fails on any warning; checks that
# it has the sections of a manual page; then makes the program print every message it has
# and checks that each one stands in the page, word for word.
#
#   cmake -D PAGE=docs/sylvert3.1 -D NAME=sylvert3 -D PROGRAM=... -D WORK_DIR=...
#         -P man_page_test.cmake
#
# The messages come from real runs, so a message whose text changes in the program and
# not in its page fails here. Their variable parts are the words the page uses for them:
# "file", "input" and "output" are the arguments (the runs use files of these names),
# "syllable" is the echo of an illegal syllable and "capital" a stray capital.

find_program(GROFF groff)
if(NOT GROFF)
  message("SKIPPED: groff is not installed (Debian package groff-base), ${NAME}(1) not checked")
  return()
endif()

file(REMOVE_RECURSE ${WORK_DIR})
file(MAKE_DIRECTORY ${WORK_DIR})

# Plain text of the page as a terminal shows it, without bold or underline; -k reads any
# non-ASCII input, -t runs tbl for the tables.
execute_process(COMMAND ${GROFF} -k -t -man -ww -Tutf8 -rLL=80n -P-c -P-b -P-o -P-u ${PAGE}
                OUTPUT_VARIABLE page ERROR_VARIABLE warnings RESULT_VARIABLE status)
if(NOT status EQUAL 0 OR NOT warnings STREQUAL "")
  message(FATAL_ERROR "groff -man -ww ${PAGE} (status ${status}):\n${warnings}")
endif()

# The check lintian makes, through man-db with its own preprocessor handling.
find_program(MAN man)
if(MAN)
  execute_process(COMMAND ${CMAKE_COMMAND} -E env LC_ALL=C.UTF-8 MANROFFSEQ= MANWIDTH=80
                          ${MAN} --warnings -E UTF-8 -l -Tutf8 -Z ${PAGE}
                  OUTPUT_QUIET ERROR_VARIABLE warnings RESULT_VARIABLE status)
  if(NOT status EQUAL 0 OR NOT warnings STREQUAL "")
    message(FATAL_ERROR "man --warnings -l ${PAGE} (status ${status}):\n${warnings}")
  endif()
else()
  message(STATUS "man is not installed: rendered with groff only")
endif()

foreach(section NAME SYNOPSIS DESCRIPTION DIAGNOSTICS "EXIT STATUS" EXAMPLES "SEE ALSO")
  if(NOT page MATCHES "\n${section}\n")
    message(FATAL_ERROR "${PAGE} has no section ${section}")
  endif()
endforeach()
if(NOT page MATCHES "\nNAME\n +${NAME} +- ")
  message(FATAL_ERROR "${PAGE}: the NAME section does not begin with \"${NAME} - \"")
endif()
# Words stay whole and lines do not matter when a message is looked up in the page.
string(REGEX REPLACE "[ \n]+" " " page_words "${page}")

# Runs the program with the given arguments in the work directory, or in its subdirectory
# IN, with the given text as the file "text" there; every line it prints must appear in
# the page. STATUS is the exit status the page gives for the case.
set(message_count 0)
function(expect_messages_in_page)
  cmake_parse_arguments(PARSE_ARGV 0 RUN "" "TEXT;STATUS;IN" "ARGS")
  set(dir ${WORK_DIR}/${RUN_IN})
  file(WRITE ${dir}/text "${RUN_TEXT}")
  execute_process(COMMAND ${PROGRAM} ${RUN_ARGS} WORKING_DIRECTORY ${dir}
                  OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE status)
  list(JOIN RUN_ARGS " " shown_args)
  if(NOT status STREQUAL RUN_STATUS)
    message(FATAL_ERROR "${NAME} ${shown_args}: status ${status}, the page says ${RUN_STATUS}")
  endif()
  # Messages go to the standard output (command line) or the error stream (everything
  # else); a report's line feeds around it only frame it.
  string(REPLACE "\n" ";" lines "${out}\n${err}")
  set(found 0)
  foreach(line IN LISTS lines)
    string(STRIP "${line}" line)
    if(line STREQUAL "")
      continue()
    endif()
    # The sylvert command puts the place in front: "text:2:4: kadz - Illegal ...".
    string(REGEX REPLACE "^[^ :]+:[0-9]+:[0-9]+: " "" line "${line}")
    string(REGEX REPLACE "^[^ ]+ - Illegal tibetan syllable - " "syllable - Illegal tibetan syllable - "
           line "${line}")
    string(REGEX REPLACE "^[A-Z] - illegal upper case - " "capital - illegal upper case - "
           line "${line}")
    string(FIND "${page_words}" "${line}" at)
    if(at EQUAL -1)
      message(FATAL_ERROR "${NAME} ${shown_args} prints \"${line}\", which ${PAGE} does not show")
    endif()
    math(EXPR found "${found} + 1")
  endforeach()
  if(found EQUAL 0)
    message(FATAL_ERROR "${NAME} ${shown_args} printed no message")
  endif()
  math(EXPR total "${message_count} + ${found}")
  set(message_count ${total} PARENT_SCOPE)
endfunction()

if(NAME STREQUAL "sylvert")
  # The command's files and options, then problems in the text.
  file(CREATE_LINK /dev/full ${WORK_DIR}/output SYMBOLIC)
  expect_messages_in_page(ARGS file STATUS 2)
  expect_messages_in_page(ARGS --bogus STATUS 2)
  expect_messages_in_page(ARGS text -o output TEXT "ka\n" STATUS 2)
  string(REPEAT "a" 128 too_long)
  expect_messages_in_page(ARGS text -o out TEXT "Kha {ka}\n${too_long}\n" STATUS 0)
  expect_messages_in_page(ARGS text -o out TEXT "kg kax kagz kkkkka kaRsd ksa\n" STATUS 0)
  expect_messages_in_page(ARGS text -o out TEXT "ka ཀ\n" STATUS 0)
else()
  # The command line and the files, shared by both programs.
  file(MAKE_DIRECTORY ${WORK_DIR}/input)                    # reading a directory fails
  file(CREATE_LINK /dev/full ${WORK_DIR}/output SYMBOLIC)   # so does every write to it
  file(MAKE_DIRECTORY ${WORK_DIR}/unwritable/file)          # and opening one for writing
  expect_messages_in_page(STATUS 1)
  expect_messages_in_page(ARGS text STATUS 1)
  expect_messages_in_page(ARGS a b c STATUS 1)
  expect_messages_in_page(ARGS file out STATUS 1)
  expect_messages_in_page(ARGS text file IN unwritable STATUS 1)
  expect_messages_in_page(ARGS input out STATUS 1)
  expect_messages_in_page(ARGS text output TEXT "ka\n" STATUS 1)
  expect_messages_in_page(ARGS text text TEXT "ka\n" STATUS 1)

  # Problems in the text.
  if(NAME STREQUAL "sylvert1")
    expect_messages_in_page(ARGS text out TEXT "Kha\n" STATUS 0)
  elseif(NAME STREQUAL "sylvert3")
    string(REPEAT "a" 128 too_long)
    expect_messages_in_page(ARGS text out TEXT "ka{\nka}\n" STATUS 0)
    expect_messages_in_page(ARGS text out TEXT "${too_long}\n" STATUS 0)
    expect_messages_in_page(ARGS text out TEXT "kg/kax/kagz/kkkkka/kaRsd/k+SaMM/va\n" STATUS 0)
  else()
    message(FATAL_ERROR "no messages known for ${NAME}")
  endif()
endif()
message(STATUS "${PAGE} renders without warnings and shows all ${message_count} messages "
               "that ${NAME} printed")
