# docs/architecture.md names every folder of the code (cmake/CheckArchitecturePage.cmake).
add_test(NAME architecture_page_names_every_folder
         COMMAND ${CMAKE_COMMAND} -DROOT=${CMAKE_SOURCE_DIR}
                 -P ${CMAKE_SOURCE_DIR}/cmake/CheckArchitecturePage.cmake)
