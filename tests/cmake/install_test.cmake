# Installs the build into an empty prefix and runs the installed program from there: it must
# find its resources in the installed tree, and the desktop entry must validate.
# cmake -DBUILD_DIR=... -DPREFIX=... -P install_test.cmake

file(REMOVE_RECURSE "${PREFIX}")
execute_process(COMMAND "${CMAKE_COMMAND}" --install "${BUILD_DIR}" --prefix "${PREFIX}"
                RESULT_VARIABLE installed OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(NOT installed EQUAL 0)
  message(FATAL_ERROR "cmake --install failed:\n${out}")
endif()

foreach(file
    bin/gesso
    share/applications/gesso.desktop
    share/icons/hicolor/scalable/apps/gesso.svg
    share/icons/hicolor/48x48/apps/gesso.png
    share/icons/hicolor/128x128/apps/gesso.png
    share/icons/hicolor/256x256/apps/gesso.png
    share/gesso/resources/paper.png)
  if(NOT EXISTS "${PREFIX}/${file}")
    message(FATAL_ERROR "not installed: ${file}")
  endif()
endforeach()

# Every resource of the build is in the installed tree (apart from the desktop's icons, which
# have their own place).
file(GLOB_RECURSE built RELATIVE "${BUILD_DIR}/resources" "${BUILD_DIR}/resources/*")
foreach(file IN LISTS built)
  if(NOT file MATCHES "^icons/hicolor/" AND NOT EXISTS "${PREFIX}/share/gesso/resources/${file}")
    message(FATAL_ERROR "resource not installed: ${file}")
  endif()
endforeach()

# The installed program, started from elsewhere, runs from its own tree.
execute_process(COMMAND "${PREFIX}/bin/gesso" --headless --frames 5 --data-dir "${PREFIX}/run/data"
                        --cache-dir "${PREFIX}/run/cache" --screenshot "${PREFIX}/run/shot.png"
                WORKING_DIRECTORY "${PREFIX}"
                RESULT_VARIABLE ran OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(NOT ran EQUAL 0)
  message(FATAL_ERROR "the installed program failed (${ran}):\n${out}")
endif()
if(NOT EXISTS "${PREFIX}/run/shot.png")
  message(FATAL_ERROR "the installed program wrote no screenshot:\n${out}")
endif()

find_program(VALIDATE desktop-file-validate)
if(NOT VALIDATE)
  message(FATAL_ERROR "desktop-file-validate is not installed: scripts/setup.sh installs it")
endif()
execute_process(COMMAND "${VALIDATE}" "${PREFIX}/share/applications/gesso.desktop"
                RESULT_VARIABLE valid OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(NOT valid EQUAL 0 OR NOT out STREQUAL "")
  message(FATAL_ERROR "the desktop entry does not validate:\n${out}")
endif()
file(REMOVE_RECURSE "${PREFIX}")
