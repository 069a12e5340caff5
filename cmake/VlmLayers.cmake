# Layers that the build enforces.
#
# Every include names its layer from the one include root `src/` ("core/ini/IniFile.h",
# "app/common/Busy.h"). A layer's own sources, though, are compiled against an include
# root of their own that holds only the folders the layer may use: its own and those
# below it, as symbolic links into src/. An include that points up, or sideways to a
# layer not listed, finds no header and the build stops there.
#
# Tests, benches, fuzz targets and the tool see the whole tree through `vlmcore` (and the
# app's top layer), as before.

# vlm_add_layer(TARGET FOLDER [SEES folder...] [LINKS target...] [EXTRA source...])
#   FOLDER  the layer's folder under src/ (its .cpp and .h files are the sources)
#   SEES    the other folders under src/ it may include, transitively complete
#   LINKS   the layer libraries it builds on
#   EXTRA   further sources (a resource file)
function(vlm_add_layer target folder)
  cmake_parse_arguments(LAYER "" "" "SEES;LINKS;EXTRA" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS
    ${CMAKE_SOURCE_DIR}/src/${folder}/*.cpp ${CMAKE_SOURCE_DIR}/src/${folder}/*.h)
  add_library(${target} STATIC ${sources} ${LAYER_EXTRA})
  target_link_libraries(${target} PUBLIC ${LAYER_LINKS})
  set(root ${CMAKE_BINARY_DIR}/layers/${target})
  foreach(seen ${folder} ${LAYER_SEES})
    set(link ${root}/${seen})
    get_filename_component(parent ${link} DIRECTORY)
    file(MAKE_DIRECTORY ${parent})
    if(NOT IS_SYMLINK ${link})
      file(CREATE_LINK ${CMAKE_SOURCE_DIR}/src/${seen} ${link} SYMBOLIC)
    endif()
  endforeach()
  target_include_directories(${target} PRIVATE ${root})
endfunction()
