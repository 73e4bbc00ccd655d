# The test variant's settings: throw-away update values of its own by default, and
# each update setting given to CMake instead when there is one.
add_test(NAME test_variant_update_settings
         COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${CMAKE_SOURCE_DIR}
                 -DWORK_DIR=${CMAKE_BINARY_DIR}/test-variant-settings
                 -P ${CMAKE_SOURCE_DIR}/cmake/CheckTestVariantSettings.cmake)
set_tests_properties(test_variant_update_settings PROPERTIES TIMEOUT 120)
