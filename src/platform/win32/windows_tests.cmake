# The Windows build (`make windows`): cross-compiled with mingw-w64
# (cmake/toolchains/mingw-w64-x86_64.cmake), its tests run under Wine.
#
# Built: every library of src/ as far as it builds for Windows here (without what
# needs libcurl or brotli, which Debian packages for Linux only: the update check and
# download, and the embedded page table; the signature check uses libgcrypt and the
# archives zlib instead of libsodium and libzip);
# the Windows platform layer; their tests; and the executable's resources. The window
# shell needs the WebView2 SDK and is not built here.
set(WIN32_DIR "${CMAKE_CURRENT_LIST_DIR}")
set(GENERATED_DIR "${CMAKE_BINARY_DIR}/generated")

# The executable's resources (version information, icon, manifest).
string(REPLACE "." "," ORVALEN_RC_VERSION "${PROJECT_VERSION}.0")
set(ORVALEN_ICON_FILE "${CMAKE_SOURCE_DIR}/icons/icon.ico")
set(ORVALEN_MANIFEST_FILE "${ORVALEN_SRC}/app/orvalen-studio.manifest")
configure_file("${ORVALEN_SRC}/app/orvalen-studio.rc.in" "${GENERATED_DIR}/orvalen-studio.rc" @ONLY)
set_source_files_properties("${GENERATED_DIR}/orvalen-studio.rc" PROPERTIES
  OBJECT_DEPENDS "${ORVALEN_ICON_FILE};${ORVALEN_MANIFEST_FILE}")

# GoogleTest from Debian's source package, built with the cross compiler.
set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
add_subdirectory(/usr/src/googletest "${CMAKE_BINARY_DIR}/googletest" EXCLUDE_FROM_ALL)

# Stands in for ssh, an installer and msiexec in the tests.
add_executable(orvalen-stand-in "${WIN32_DIR}/testing/stand_in.cpp")
target_include_directories(orvalen-stand-in PRIVATE "${ORVALEN_SRC}")
target_link_libraries(orvalen-stand-in PRIVATE orvalen_platform)
target_link_options(orvalen-stand-in PRIVATE -municode)

file(GLOB WINDOWS_TESTS CONFIGURE_DEPENDS "${WIN32_DIR}/*_test.cpp")
add_executable(orvalen_windows_tests ${WINDOWS_TESTS}
  "${ORVALEN_SRC}/updater/win32/installer_start_test.cpp"
  "${ORVALEN_SRC}/updater/win32/package_installer_test.cpp"
  # The platform-neutral tests of what only Windows uses.
  "${ORVALEN_SRC}/platform/windows_command_line_test.cpp"
  "${ORVALEN_SRC}/platform/windows_program_search_test.cpp"
  "${ORVALEN_SRC}/updater/windows_installer_args_test.cpp"
  "${ORVALEN_SRC}/updater/package_kind_test.cpp"
  # The updater's signature check, working folder and archives, with the Windows
  # backends.
  "${ORVALEN_SRC}/updater/base64_decode_test.cpp"
  "${ORVALEN_SRC}/updater/minisign_verify_test.cpp"
  "${ORVALEN_SRC}/updater/signature_crypto_test.cpp"
  "${ORVALEN_SRC}/updater/updater_workdir_test.cpp"
  "${ORVALEN_SRC}/updater/zip_extract_test.cpp"
  "${ORVALEN_SRC}/tunnel/tunnel_state_test.cpp"
  "${CMAKE_SOURCE_DIR}/tools/orvalen-make-icons/icon_reader.cpp"
  "${GENERATED_DIR}/orvalen-studio.rc")
target_include_directories(orvalen_windows_tests PRIVATE
  "${ORVALEN_SRC}" "${CMAKE_SOURCE_DIR}/tools/orvalen-make-icons")
# Every library whole: each object of them must link on Windows, used by a test or not.
# Told to the linker directly: CMake 3.25's WHOLE_ARCHIVE feature refuses a library
# that another library of the list also links plainly (all of them link core).
set(WINDOWS_LIBRARIES orvalen_core orvalen_platform orvalen_assets orvalen_acl orvalen_settings
    orvalen_credential orvalen_process orvalen_opener orvalen_tunnel orvalen_updater
    orvalen_shell)
target_link_libraries(orvalen_windows_tests PRIVATE
  -Wl,--whole-archive ${WINDOWS_LIBRARIES} -Wl,--no-whole-archive GTest::gtest_main version)
# zlib for the tests' own ZIP writer.
target_link_libraries(orvalen_windows_tests PRIVATE ${ZLIB_LIBRARY})
target_compile_definitions(orvalen_windows_tests PRIVATE
  ORVALEN_SOURCE_DIR="${CMAKE_SOURCE_DIR}" ORVALEN_VERSION="${PROJECT_VERSION}"
  ORVALEN_UPDATER_FIXTURES="${CMAKE_BINARY_DIR}/updater-fixtures")
add_dependencies(orvalen_windows_tests orvalen-stand-in)

# The minisign keys and signatures that the signature tests check, made on this
# machine with the minisign tool, since it does not run under Wine.
set(UPDATER_FIXTURES_SCRIPT "${CMAKE_SOURCE_DIR}/tests/windows/updater-fixtures/make")
add_custom_command(
  OUTPUT "${CMAKE_BINARY_DIR}/updater-fixtures/a.pub"
  COMMAND "${UPDATER_FIXTURES_SCRIPT}" "${CMAKE_BINARY_DIR}/updater-fixtures"
  DEPENDS "${UPDATER_FIXTURES_SCRIPT}"
  COMMENT "Signing the updater test fixtures with minisign"
  VERBATIM)
add_custom_target(orvalen_updater_fixtures DEPENDS "${CMAKE_BINARY_DIR}/updater-fixtures/a.pub")
add_dependencies(orvalen_windows_tests orvalen_updater_fixtures)

# One Wine start for all tests: starting Wine costs far more than any test here.
add_test(NAME windows_platform COMMAND orvalen_windows_tests)
set_target_properties(orvalen_windows_tests PROPERTIES
  CROSSCOMPILING_EMULATOR "${CMAKE_SOURCE_DIR}/scripts/run-under-wine")
set_tests_properties(windows_platform PROPERTIES
  ENVIRONMENT "WINEPREFIX=${CMAKE_BINARY_DIR}/wineprefix" TIMEOUT 600)
