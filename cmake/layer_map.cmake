# The layers of the code, lowest first, and the folders that make each one. A layer may use the
# layers below it and never one above: the libraries link that way, and check_layers.cmake refuses
# an include that points up. Read by the build and by the check, so both agree.
set(GESSO_LAYERS platform records canvas interface app)

# Folder prefixes and their layers, the more specific prefix first: the first that a path starts
# with decides its layer.
set(GESSO_LAYER_FOLDERS
  "platform/=platform"
  "brushes/settings/=interface"
  "brushes/=records"
  "documents/=records"
  "ui/strings/=records"
  "canvas/=canvas"
  "ui/=interface"
  "scene/=interface"
  "app/=app")

# The layer of a path relative to the source folder ("canvas/sheet.cpp"), or "" for a path in no
# layer (tests/, a system header).
function(gesso_layer_of path out)
  foreach(entry IN LISTS GESSO_LAYER_FOLDERS)
    string(REPLACE "=" ";" pair "${entry}")
    list(GET pair 0 prefix)
    list(GET pair 1 layer)
    string(FIND "${path}" "${prefix}" at)
    if(at EQUAL 0)
      set(${out} "${layer}" PARENT_SCOPE)
      return()
    endif()
  endforeach()
  set(${out} "" PARENT_SCOPE)
endfunction()

# The position of a layer in GESSO_LAYERS, lowest 0.
function(gesso_layer_rank layer out)
  list(FIND GESSO_LAYERS "${layer}" rank)
  set(${out} ${rank} PARENT_SCOPE)
endfunction()

# Glob patterns for every C++ file in the layers' folders under the given folder.
function(gesso_layer_file_patterns dir out)
  set(roots "")
  foreach(entry IN LISTS GESSO_LAYER_FOLDERS)
    string(REGEX REPLACE "/.*" "" root "${entry}")
    list(APPEND roots "${root}")
  endforeach()
  list(REMOVE_DUPLICATES roots)
  set(patterns "")
  foreach(root IN LISTS roots)
    foreach(suffix IN ITEMS h hpp cpp cc inl)
      list(APPEND patterns "${dir}/${root}/*.${suffix}")
    endforeach()
  endforeach()
  set(${out} "${patterns}" PARENT_SCOPE)
endfunction()

# The C++ sources under the source folder that belong to the layer, for its library.
function(gesso_layer_sources layer out)
  set(patterns "")
  foreach(entry IN LISTS GESSO_LAYER_FOLDERS)
    if(entry MATCHES "^(.*)=${layer}$")
      list(APPEND patterns "${PROJECT_SOURCE_DIR}/${CMAKE_MATCH_1}*.cpp")
    endif()
  endforeach()
  set(sources "")
  if(patterns)
    file(GLOB_RECURSE candidates CONFIGURE_DEPENDS RELATIVE "${PROJECT_SOURCE_DIR}" ${patterns})
    # A file under a more specific prefix of another layer (brushes/settings/ within brushes/)
    # belongs to that one.
    foreach(file IN LISTS candidates)
      gesso_layer_of("${file}" owner)
      if(owner STREQUAL layer)
        list(APPEND sources "${PROJECT_SOURCE_DIR}/${file}")
      endif()
    endforeach()
  endif()
  list(SORT sources)
  set(${out} "${sources}" PARENT_SCOPE)
endfunction()
