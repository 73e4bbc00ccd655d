# orvalen_library(<folder> SOURCES ... [LINKS ...] [PRIVATE_LINKS ...] [HEADER_FOLDERS ...])
#
# The library of one folder of src/, named orvalen_<folder> ("/" as "_"). Its headers
# (those of HEADER_FOLDERS, by default the folder's own) are reachable as
# "<folder>/name.hpp" only from the library itself and from what links it: each
# library sees a folder of links to the headers it may use, never all of src/. So an
# include against the layers does not build.
function(orvalen_library folder)
  cmake_parse_arguments(ARG "" "" "SOURCES;LINKS;PRIVATE_LINKS;HEADER_FOLDERS" ${ARGN})
  string(REPLACE "/" "_" target "orvalen_${folder}")
  if(NOT ARG_HEADER_FOLDERS)
    set(ARG_HEADER_FOLDERS "${folder}")
  endif()
  set(exposed "${CMAKE_BINARY_DIR}/include/${target}")
  foreach(header_folder ${ARG_HEADER_FOLDERS})
    file(GLOB headers CONFIGURE_DEPENDS "${ORVALEN_SRC}/${header_folder}/*.hpp")
    file(MAKE_DIRECTORY "${exposed}/${header_folder}")
    foreach(header ${headers})
      get_filename_component(name "${header}" NAME)
      file(CREATE_LINK "${header}" "${exposed}/${header_folder}/${name}" SYMBOLIC)
    endforeach()
  endforeach()
  add_library(${target} STATIC ${ARG_SOURCES})
  target_include_directories(${target} PUBLIC "${exposed}")
  target_link_libraries(${target} PUBLIC ${ARG_LINKS} PRIVATE ${ARG_PRIVATE_LINKS})
endfunction()
