# Refuses an include that points up the layers of cmake/layer_map.cmake: a canvas source that
# includes a panel of ui/ or the application, a record that includes the canvas, the engine that
# includes anything above it. Every C++ file of the layers' folders is read; includes of files in
# no layer (system headers, tests/) and within a layer are not this check's business.
#
#   cmake -DSOURCE_DIR=<tree> [-DSTAMP=<file>] -P check_layers.cmake
#
# Prints one line per upward include ("canvas/documents.cpp:20: includes app/painting_scene.h,
# which is in the app layer above canvas") and fails when there is any; touches STAMP when there
# is none, so that the build runs the check again only when a source changes.
cmake_minimum_required(VERSION 3.25)

if(NOT SOURCE_DIR)
  message(FATAL_ERROR "check_layers.cmake needs -DSOURCE_DIR=<source folder>")
endif()
include("${CMAKE_CURRENT_LIST_DIR}/layer_map.cmake")

gesso_layer_file_patterns("${SOURCE_DIR}" patterns)
file(GLOB_RECURSE files LIST_DIRECTORIES false RELATIVE "${SOURCE_DIR}" ${patterns})
list(SORT files)

set(problems "")
foreach(file IN LISTS files)
  gesso_layer_of("${file}" layer)
  if(layer STREQUAL "")
    continue()
  endif()
  gesso_layer_rank("${layer}" rank)
  get_filename_component(folder "${file}" DIRECTORY)

  # file(STRINGS) drops empty lines, so the line numbers come from a count of the newlines.
  file(READ "${SOURCE_DIR}/${file}" text)
  string(REGEX MATCHALL "[^\n]*\n|[^\n]+$" lines "${text}")
  set(number 0)
  foreach(line IN LISTS lines)
    math(EXPR number "${number} + 1")
    if(NOT line MATCHES "^[ \t]*#[ \t]*include[ \t]*[<\"]([^>\"]+)[>\"]")
      continue()
    endif()
    set(included "${CMAKE_MATCH_1}")
    set(resolved "${included}")
    # A path written from the including file's folder ("../app/x.h", "sheet_parts.h") counts as
    # the file it names; an include path from the source folder counts as written.
    if(included MATCHES "^\\.\\.?/" OR (NOT included MATCHES "/" AND EXISTS "${SOURCE_DIR}/${folder}/${included}"))
      cmake_path(SET joined NORMALIZE "${folder}/${included}")
      set(resolved "${joined}")
    endif()
    gesso_layer_of("${resolved}" target)
    if(target STREQUAL "")
      continue()
    endif()
    gesso_layer_rank("${target}" targetRank)
    if(targetRank GREATER rank)
      list(APPEND problems "${file}:${number}: includes ${included}, which is in the ${target} layer above ${layer}")
    endif()
  endforeach()
endforeach()

if(problems)
  list(LENGTH problems count)
  string(REPLACE ";" "\n" report "${problems}")
  message("${report}")
  message(FATAL_ERROR "${count} include(s) point up the layers (platform, records, canvas, interface, app); "
                      "reach a layer above through an interface that the lower layer declares")
endif()
if(STAMP)
  file(TOUCH "${STAMP}")
endif()
