# SPDX-License-Identifier: Apache-2.0
# What each target may include. Sources include headers by their path from the source root
# ("common/report.hpp"), but the root itself is no include folder: each target gets a folder
# of its own in the build tree that holds links to the headers it may use, under the same
# paths, and nothing else. A front end that reaches below the library's public headers, or
# a stage that reaches into the other stage, then fails to compile.

# sylvert_header_view(TARGET SCOPE HEADERS...): the headers, given from the source root,
# visible to TARGET (PRIVATE) or to it and what links it (PUBLIC).
function(sylvert_header_view target scope)
  set(view ${CMAKE_BINARY_DIR}/header_views/${target}-${scope})
  file(REMOVE_RECURSE ${view})
  foreach(header IN LISTS ARGN)
    cmake_path(GET header PARENT_PATH folder)
    file(MAKE_DIRECTORY ${view}/${folder})
    file(CREATE_LINK ${PROJECT_SOURCE_DIR}/${header} ${view}/${header} SYMBOLIC)
  endforeach()
  target_include_directories(${target} ${scope} $<BUILD_INTERFACE:${view}>)
endfunction()

# sylvert_folder_headers(VARIABLE FOLDER): the headers of a folder of the source tree, from
# the source root, with the generated tables they include (*.inc); a header added later
# makes the build configure again.
function(sylvert_folder_headers variable folder)
  file(GLOB headers RELATIVE ${PROJECT_SOURCE_DIR} CONFIGURE_DEPENDS
       ${PROJECT_SOURCE_DIR}/${folder}/*.hpp ${PROJECT_SOURCE_DIR}/${folder}/*.inc)
  set(${variable} ${headers} PARENT_SCOPE)
endfunction()
