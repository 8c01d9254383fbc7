# Writes OUTPUT: the GLSL text INPUT with every line `#include "name"` replaced by the file
# INCLUDE_DIR/name (itself expanded), so that each program in the bundle and the resources is one
# self-contained text.
#   cmake -DINPUT=... -DOUTPUT=... -DINCLUDE_DIR=... -P expand_includes.cmake
#
# The text is handled as one string, never as a CMake list: GLSL is full of semicolons.

function(expand_text path depth result)
  if(depth GREATER 8)
    message(FATAL_ERROR "${path}: includes nested too deeply")
  endif()
  file(READ "${path}" text)
  set(text "\n${text}")
  string(REGEX MATCHALL "\n[ \t]*#[ \t]*include[ \t]+\"[^\"\n]+\"[ \t]*" directives "${text}")
  foreach(directive IN LISTS directives)
    string(REGEX MATCH "\"([^\"]+)\"" unused "${directive}")
    set(included "${INCLUDE_DIR}/${CMAKE_MATCH_1}")
    if(NOT EXISTS "${included}")
      message(FATAL_ERROR "${path}: unknown include \"${CMAKE_MATCH_1}\"")
    endif()
    math(EXPR next "${depth} + 1")
    expand_text("${included}" ${next} inner)
    string(REPLACE "${directive}" "\n${inner}" text "${text}")
  endforeach()
  string(SUBSTRING "${text}" 1 -1 text)
  set(${result} "${text}" PARENT_SCOPE)
endfunction()

expand_text("${INPUT}" 0 expanded)
file(WRITE "${OUTPUT}" "${expanded}")
