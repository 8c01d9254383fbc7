# The layers' libraries and the check that keeps their includes pointing down. The check runs
# check_layers.cmake whenever a layer's file changes, as a target that every layer's library
# waits for, so that an upward include fails the build before anything compiles.

gesso_layer_file_patterns("${PROJECT_SOURCE_DIR}" gesso_checked_patterns)
file(GLOB_RECURSE GESSO_CHECKED_FILES CONFIGURE_DEPENDS ${gesso_checked_patterns})

set(GESSO_LAYER_CHECK_STAMP "${CMAKE_BINARY_DIR}/layer_check.stamp")
add_custom_command(
  OUTPUT "${GESSO_LAYER_CHECK_STAMP}"
  COMMAND "${CMAKE_COMMAND}" "-DSOURCE_DIR=${PROJECT_SOURCE_DIR}" "-DSTAMP=${GESSO_LAYER_CHECK_STAMP}"
          -P "${PROJECT_SOURCE_DIR}/cmake/check_layers.cmake"
  DEPENDS ${GESSO_CHECKED_FILES} "${PROJECT_SOURCE_DIR}/cmake/check_layers.cmake"
          "${PROJECT_SOURCE_DIR}/cmake/layer_map.cmake"
  COMMENT "Checking that includes point down the layers"
  VERBATIM)
add_custom_target(gesso_layer_check ALL DEPENDS "${GESSO_LAYER_CHECK_STAMP}")

# gesso_add_layer(<target> <layer> [LINKS <libraries below>] [EXCLUDE <sources>]) makes the
# layer's library from its sources. A layer with no sources yet is an interface library: it passes the layers below on.
function(gesso_add_layer target layer)
  cmake_parse_arguments(PARSE_ARGV 2 arg "" "" "LINKS;EXCLUDE")
  gesso_layer_sources(${layer} sources)
  foreach(excluded IN LISTS arg_EXCLUDE)
    list(REMOVE_ITEM sources "${excluded}")
  endforeach()
  if(sources)
    add_library(${target} STATIC ${sources})
    target_compile_options(${target} PRIVATE ${GESSO_WARNINGS})
    if(arg_LINKS)
      target_link_libraries(${target} PUBLIC ${arg_LINKS})
    endif()
    add_dependencies(${target} gesso_layer_check)
  else()
    add_library(${target} INTERFACE)
    target_link_libraries(${target} INTERFACE ${arg_LINKS})
  endif()
endfunction()
