# Fails when a file of one layer includes a header of a layer above it.
#
#   cmake -DROOT=<source tree> -P tests/layers/check_layers.cmake
#
# The layers, lowest first; each may include its own headers and those of
# the layers before it, never those after it. The app sits on top of all.
set(LAYERS engine core_framework backend_client game_settings player_services gameplay_toolkit game app)

if(NOT ROOT)
  message(FATAL_ERROR "check_layers: ROOT is not set")
endif()

set(failures "")
set(scanned 0)
list(LENGTH LAYERS layer_count)
math(EXPR last "${layer_count} - 1")
foreach(rank RANGE ${last})
  list(GET LAYERS ${rank} layer)
  if(NOT IS_DIRECTORY "${ROOT}/${layer}")
    continue()
  endif()
  file(GLOB_RECURSE files "${ROOT}/${layer}/*.h" "${ROOT}/${layer}/*.hpp" "${ROOT}/${layer}/*.cpp")
  foreach(file ${files})
    math(EXPR scanned "${scanned} + 1")
    file(STRINGS "${file}" lines REGEX "^[ \t]*#[ \t]*include[ \t]*[\"<]")
    foreach(line ${lines})
      string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*[\"<]([^\">]*)[\">].*$" "\\1" included "${line}")
      string(REGEX MATCH "^[^/]+" first "${included}")
      list(FIND LAYERS "${first}" target_rank)
      if(target_rank GREATER rank)
        file(RELATIVE_PATH shown "${ROOT}" "${file}")
        list(APPEND failures "${shown}: ${layer} includes \"${included}\" of ${first}, a layer above it")
      endif()
    endforeach()
  endforeach()
endforeach()

if(scanned EQUAL 0)
  message(FATAL_ERROR "check_layers: no source files under ${ROOT}")
endif()
if(failures)
  list(JOIN failures "\n  " text)
  message(FATAL_ERROR "includes against the layer order (${LAYERS}):\n  ${text}")
endif()
message(STATUS "check_layers: ${scanned} files, every include points down")
