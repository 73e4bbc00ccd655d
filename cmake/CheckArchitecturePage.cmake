# Fails when docs/architecture.md leaves out a folder of the code: every library
# folder of the host (src/<folder>/, src/<folder>/<platform>/), of sorterra-dev
# (devbackend/<folder>/) and of the page (client/<folder>/, ui/<folder>/,
# ui/views/<view>/) must be named there as `<folder>/`, so the page stays a map of
# the whole tree. Run as `cmake -DROOT=<repository> -P CheckArchitecturePage.cmake`.
file(READ "${ROOT}/docs/architecture.md" page)

set(missing "")
function(require_named base)
  file(GLOB entries LIST_DIRECTORIES true RELATIVE "${ROOT}/${base}" "${ROOT}/${base}/*")
  foreach(entry IN LISTS entries)
    if(NOT IS_DIRECTORY "${ROOT}/${base}/${entry}")
      continue()
    endif()
    # Named with its parent ("shell/gtk/") or, inside its parent's row, alone ("gtk/").
    string(FIND "${page}" "${entry}/" at)
    if(at EQUAL -1)
      list(APPEND missing "${base}/${entry}/")
    endif()
  endforeach()
  set(missing "${missing}" PARENT_SCOPE)
endfunction()

require_named(src)
file(GLOB host_folders LIST_DIRECTORIES true "${ROOT}/src/*")
foreach(folder IN LISTS host_folders)
  if(IS_DIRECTORY "${folder}")
    file(RELATIVE_PATH relative "${ROOT}" "${folder}")
    require_named("${relative}")
  endif()
endforeach()
require_named(devbackend)
require_named(client)
require_named(ui)
require_named(ui/views)

if(missing)
  list(JOIN missing "\n  " listed)
  message(FATAL_ERROR "docs/architecture.md names none of these folders:\n  ${listed}\n"
                      "Say in it what each holds.")
endif()
