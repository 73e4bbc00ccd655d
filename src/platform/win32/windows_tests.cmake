# The Windows build (`make windows`): cross-compiled with mingw-w64
# (cmake/toolchains/mingw-w64-x86_64.cmake), its tests run under Wine.
#
# Built: every library of src/ (where Debian packages a library for Linux only, the
# Windows build uses what mingw-w64 has: HTTPS through WinHTTP, signatures through
# libgcrypt, archives and the page table's bodies through zlib instead of libcurl,
# libsodium, libzip and brotli); the Windows platform layer; their tests; the
# executable's resources; the WebView2 window shell (src/shell/webview2/) with the test
# of its runtime check; and orvalen-studio.exe (src/app/windows_program.cmake).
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
add_executable(orvalen-stand-in "${CMAKE_SOURCE_DIR}/tests/testing/win32/stand_in.cpp")
target_include_directories(orvalen-stand-in PRIVATE "${ORVALEN_SRC}")
target_link_libraries(orvalen-stand-in PRIVATE orvalen_platform)
target_link_options(orvalen-stand-in PRIVATE -municode)

file(GLOB WINDOWS_TESTS CONFIGURE_DEPENDS "${WIN32_DIR}/*_test.cpp")
add_executable(orvalen_windows_tests ${WINDOWS_TESTS}
  "${ORVALEN_SRC}/tunnel/win32/tunnel_commands_test.cpp"
  "${ORVALEN_SRC}/updater/win32/installer_start_test.cpp"
  "${ORVALEN_SRC}/updater/win32/http_get_test.cpp"
  "${ORVALEN_SRC}/updater/win32/package_installer_test.cpp"
  "${ORVALEN_SRC}/updater/win32/restart_after_install_test.cpp"
  # The platform-neutral tests of what only Windows uses.
  "${ORVALEN_SRC}/platform/windows_command_line_test.cpp"
  "${ORVALEN_SRC}/platform/windows_program_search_test.cpp"
  "${ORVALEN_SRC}/updater/windows_installer_args_test.cpp"
  "${ORVALEN_SRC}/updater/package_kind_test.cpp"
  "${ORVALEN_SRC}/updater/http_headers_test.cpp"
  "${ORVALEN_SRC}/updater/redirect_target_test.cpp"
  # The updater's signature check, working folder and archives, with the Windows
  # backends.
  "${ORVALEN_SRC}/core/base64_decode_test.cpp"
  "${ORVALEN_SRC}/updater/minisign_verify_test.cpp"
  "${ORVALEN_SRC}/updater/signature_crypto_test.cpp"
  "${ORVALEN_SRC}/updater/updater_workdir_test.cpp"
  "${ORVALEN_SRC}/updater/zip_extract_test.cpp"
  "${ORVALEN_SRC}/updater/update_manifest_test.cpp"
  "${ORVALEN_SRC}/updater/update_url_test.cpp"
  "${ORVALEN_SRC}/updater/updater_limits_test.cpp"
  "${ORVALEN_SRC}/updater/semver_test.cpp"
  "${ORVALEN_SRC}/updater/rfc3339_test.cpp"
  # The page as the scheme serves it, with the Windows table's deflate bodies.
  "${ORVALEN_SRC}/assets/page_policy_test.cpp"
  "${ORVALEN_SRC}/assets/resolve_asset_test.cpp"
  "${ORVALEN_SRC}/assets/stored_body_test.cpp"
  "${ORVALEN_SRC}/assets/shipped_asset_table_test.cpp"
  "${ORVALEN_SRC}/platform/secure_random_test.cpp"
  # The ingested files' registry and the watched folders, on Windows' file system, with
  # its digest and its directory watch (ReadDirectoryChangesW).
  "${ORVALEN_SRC}/platform/file_digest_test.cpp"
  "${ORVALEN_SRC}/platform/folder_watch_test.cpp"
  "${ORVALEN_SRC}/sources/folder_offers_test.cpp"
  "${ORVALEN_SRC}/sources/folder_scan_test.cpp"
  "${ORVALEN_SRC}/sources/ingest_files_test.cpp"
  "${ORVALEN_SRC}/sources/source_registry_test.cpp"
  "${ORVALEN_SRC}/sources/source_service_test.cpp"
  "${ORVALEN_SRC}/opener/pdf_page_arguments_test.cpp"
  "${ORVALEN_SRC}/tunnel/tunnel_state_test.cpp"
  "${ORVALEN_SRC}/shell/webview2/rules/web_view_rules_test.cpp"
  # Exports saved in the Downloads folder, and the folder opened.
  "${ORVALEN_SRC}/downloads/saved_downloads_test.cpp"
  "${ORVALEN_SRC}/downloads/download_names_test.cpp"
  # The bounded reader of bridge messages, which the WebView2 shell uses too.
  "${ORVALEN_SRC}/shell/bridge_message_test.cpp"
  "${CMAKE_SOURCE_DIR}/tools/orvalen-make-icons/icon_reader.cpp"
  "${GENERATED_DIR}/orvalen-studio.rc")
target_include_directories(orvalen_windows_tests PRIVATE
  "${ORVALEN_SRC}" "${CMAKE_SOURCE_DIR}/tools/orvalen-make-icons")
# Every library whole: each object of them must link on Windows, used by a test or not.
# Their objects go in directly (the libraries also reach the link through one another,
# and whole archives would then define everything twice); the libraries themselves
# still bring their own links.
set(WINDOWS_LIBRARIES orvalen_core orvalen_platform orvalen_assets orvalen_acl orvalen_settings
    orvalen_credential orvalen_process orvalen_opener orvalen_tunnel orvalen_updater
    orvalen_sources orvalen_shell orvalen_shell_webview2_rules orvalen_app)
foreach(library ${WINDOWS_LIBRARIES})
  target_sources(orvalen_windows_tests PRIVATE $<TARGET_OBJECTS:${library}>)
endforeach()
target_link_libraries(orvalen_windows_tests PRIVATE ${WINDOWS_LIBRARIES} orvalen_page_table
                      orvalen_release_settings orvalen_testing GTest::gtest_main version)
# zlib for the tests' own ZIP writer.
target_link_libraries(orvalen_windows_tests PRIVATE ${ZLIB_LIBRARY})
target_compile_definitions(orvalen_windows_tests PRIVATE
  ORVALEN_SOURCE_DIR="${CMAKE_SOURCE_DIR}" ORVALEN_VERSION="${PROJECT_VERSION}"
  ORVALEN_UPDATER_FIXTURES="${CMAKE_BINARY_DIR}/updater-fixtures"
  # The program whose copy waits for an installer and starts the application again.
  ORVALEN_PROGRAM="$<TARGET_FILE:orvalen-studio>")
add_dependencies(orvalen_windows_tests orvalen-stand-in orvalen-studio)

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
# The HTTPS servers of the download test run on this machine, outside Wine; Wine's Z:
# drive is the root of this machine's file system.
set(HTTPS_SERVER_DIR "${CMAKE_BINARY_DIR}/https-server")
add_test(NAME windows_https_server_start
  COMMAND "${CMAKE_SOURCE_DIR}/tests/windows/https-server/start" "${HTTPS_SERVER_DIR}")
add_test(NAME windows_https_server_stop
  COMMAND "${CMAKE_SOURCE_DIR}/tests/windows/https-server/stop" "${HTTPS_SERVER_DIR}")
set_tests_properties(windows_https_server_start PROPERTIES FIXTURES_SETUP windows_https)
set_tests_properties(windows_https_server_stop PROPERTIES FIXTURES_CLEANUP windows_https)
set_tests_properties(windows_platform PROPERTIES
  ENVIRONMENT "WINEPREFIX=${CMAKE_BINARY_DIR}/wineprefix;ORVALEN_TEST_HTTPS=Z:${HTTPS_SERVER_DIR}"
  FIXTURES_REQUIRED windows_https TIMEOUT 600)

include("${CMAKE_SOURCE_DIR}/tests/windows/folder-chooser/folder_chooser.cmake")

# The WebView2 window shell's own tests, apart: they need the loader DLL beside them.
add_executable(orvalen_webview2_tests "${ORVALEN_SRC}/shell/webview2/runtime_check_test.cpp")
target_link_libraries(orvalen_webview2_tests PRIVATE orvalen_shell_webview2 GTest::gtest_main)
add_custom_command(TARGET orvalen_webview2_tests POST_BUILD
  COMMAND ${CMAKE_COMMAND} -E copy_if_different "${ORVALEN_WEBVIEW2_LOADER_DLL}"
          "$<TARGET_FILE_DIR:orvalen_webview2_tests>")
add_test(NAME windows_webview2 COMMAND orvalen_webview2_tests)
set_target_properties(orvalen_webview2_tests PROPERTIES
  CROSSCOMPILING_EMULATOR "${CMAKE_SOURCE_DIR}/scripts/run-under-wine")
set_tests_properties(windows_webview2 PROPERTIES
  ENVIRONMENT "WINEPREFIX=${CMAKE_BINARY_DIR}/wineprefix" TIMEOUT 300)

# The whole update path (check, download, signature, installer) against a release
# published on a loopback HTTPS server; tests/windows/update-path/run sets it up and
# runs it under Wine, once per installer kind.
add_executable(orvalen_update_path_tests "${ORVALEN_SRC}/updater/win32/update_path_test.cpp")
target_include_directories(orvalen_update_path_tests PRIVATE "${ORVALEN_SRC}")
target_link_libraries(orvalen_update_path_tests PRIVATE orvalen_updater orvalen_testing GTest::gtest_main)
