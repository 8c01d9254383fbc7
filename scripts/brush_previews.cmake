# Makes the brush packages: every built-in preset of PRESETS with its two previews, painted by the
# program itself. A headless run of GESSO takes each preset as its brush in turn and replays the
# sample stroke on its preview canvas ("brushPreview:NAME"), which writes NAME.png (the colour)
# and NAMEInfo.bytes (the relief, PNG data) beside the preset; PACK then packs the presets and
# their previews into each of OUTPUTS.
#
#   cmake -DGESSO=... -DPACK=... -DPRESETS=assets/brushes -DWORK=build/brush-previews
#         -DOUTPUTS="a;b" -P scripts/brush_previews.cmake
foreach(var GESSO PACK PRESETS WORK OUTPUTS)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "brush_previews: ${var} is not set")
  endif()
endforeach()

file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}/data/draw" "${WORK}/cache" "${WORK}/package")
file(GLOB presets RELATIVE "${PRESETS}" "${PRESETS}/*.json")
list(SORT presets)
if(NOT presets)
  message(FATAL_ERROR "brush_previews: no presets in ${PRESETS}")
endif()

# One preset every kSpacing frames: the replay's stroke takes at most 150 frames, and a request
# during a pass would cancel it.
set(spacing 200)
set(frame 200)
set(script "")
set(names "")
foreach(file IN LISTS presets)
  string(REGEX REPLACE "\\.json$" "" name "${file}")
  if(NOT name MATCHES "^[A-Za-z0-9_-]+$")
    message(FATAL_ERROR "brush_previews: the preset name ${name} has characters a preset name cannot have")
  endif()
  list(APPEND names "${name}")
  file(COPY "${PRESETS}/${file}" DESTINATION "${WORK}/data/draw")
  file(COPY "${PRESETS}/${file}" DESTINATION "${WORK}/package")
  string(APPEND script "{\"frame\": ${frame}, \"type\": \"command\", \"text\": \"brushPreview:${name}\"}\n")
  math(EXPR frame "${frame} + ${spacing}")
endforeach()
string(APPEND script "{\"frame\": ${frame}, \"type\": \"quit\"}\n")
file(WRITE "${WORK}/previews.jsonl" "${script}")

execute_process(
  # A sanitizer build's program reports the graphics driver's own leaks at exit; the previews are
  # a build step, not a test, so they are painted with leak checking off.
  COMMAND "${CMAKE_COMMAND}" -E env LP_NUM_THREADS=2 ASAN_OPTIONS=detect_leaks=0 "${GESSO}" --headless --screen 640x400 --dpi 96
          --data-dir "${WORK}/data" --cache-dir "${WORK}/cache" --script "${WORK}/previews.jsonl"
          --log "${WORK}/previews.log"
  RESULT_VARIABLE status
  OUTPUT_QUIET ERROR_FILE "${WORK}/previews.stderr")
if(NOT status EQUAL 0)
  message(FATAL_ERROR "brush_previews: the headless run failed (${status}); see ${WORK}/previews.log and ${WORK}/previews.stderr")
endif()

foreach(name IN LISTS names)
  foreach(preview "${name}.png" "${name}Info.bytes")
    if(NOT EXISTS "${WORK}/data/draw/${preview}")
      message(FATAL_ERROR "brush_previews: no preview ${preview}; see ${WORK}/previews.log")
    endif()
    file(COPY "${WORK}/data/draw/${preview}" DESTINATION "${WORK}/package")
  endforeach()
endforeach()

foreach(out IN LISTS OUTPUTS)
  execute_process(COMMAND "${PACK}" --folder "${WORK}/package" --output "${out}" RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "brush_previews: packing ${out} failed (${status})")
  endif()
endforeach()
