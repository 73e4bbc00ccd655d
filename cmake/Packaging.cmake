# The Debian package (`make package`): the program, its desktop entry, the icons in the
# hicolor sizes, the manual page, the AppStream metadata, and the copyright file and
# changelog that Debian's policy asks for. The updater installs this same package.
# The sources of everything but the program and the icons are in packaging/linux/.
include(GNUInstallDirs)

set(PACKAGING_SOURCE "${CMAKE_SOURCE_DIR}/packaging/linux")
set(PACKAGING_OUTPUT "${CMAKE_BINARY_DIR}/packaging")
include("${PACKAGING_SOURCE}/release.cmake")
if(NOT ORVALEN_RELEASE_VERSION STREQUAL PROJECT_VERSION)
  message(FATAL_ERROR
          "packaging/linux/release.cmake describes release ${ORVALEN_RELEASE_VERSION}, but the "
          "project's version is ${PROJECT_VERSION}: give the new release its date and notes there.")
endif()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME orvalen-studio)
set(CPACK_PACKAGE_VENDOR "Orvalen")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_HOMEPAGE_URL "https://orvalen.de/studio/")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Material in geprüftes, wiederverwendbares Wissen verwandeln")
# Wrapped by hand: CPack keeps the lines as they are, and Debian wants them within 80
# columns, with an empty line between paragraphs.
file(READ "${PACKAGING_SOURCE}/description.txt" CPACK_PACKAGE_DESCRIPTION)
set(CPACK_PACKAGE_CONTACT "Orvalen <studio@orvalen.de>")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
# The runtime libraries (WebKitGTK, GTK, libsecret, libcurl, libsodium, libbrotli,
# libzip) are read off the program itself.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# libsecret only talks to a Secret Service (org.freedesktop.secrets); without one the
# program keeps the token for the run alone. apt brings the first alternative unless
# another is installed already, so gnome-keyring comes first: it ships the D-Bus
# activation file of org.freedesktop.secrets, so the bus starts it when asked. The
# others serve the same interface in Debian 12 on the desktops that use them: kwalletd5
# (libkf5wallet-bin) since KDE Frameworks 5.97, on by default, while the Plasma session
# runs it; KeePassXC while it runs with its Secret Service integration switched on.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "gnome-keyring | libkf5wallet-bin (>= 5.97) | keepassxc")
set(CPACK_STRIP_FILES ON)

# What the generated files say about the release.
set(ORVALEN_DESKTOP_ID com.orvalen.studio.desktop)
set(ORVALEN_SCREENSHOT_URL "${CPACK_PACKAGE_HOMEPAGE_URL}screenshots")
string(SUBSTRING "${ORVALEN_RELEASE_DATE}" 0 4 release_year)
set(ORVALEN_COPYRIGHT_YEARS 2026)
if(release_year GREATER 2026)
  set(ORVALEN_COPYRIGHT_YEARS "2026-${release_year}")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -E env LC_ALL=C date -u -d "${ORVALEN_RELEASE_DATE}" -R
                OUTPUT_VARIABLE ORVALEN_RELEASE_DATE_RFC2822 OUTPUT_STRIP_TRAILING_WHITESPACE
                COMMAND_ERROR_IS_FATAL ANY)
execute_process(COMMAND date -u -d "${ORVALEN_RELEASE_DATE}" +%s
                OUTPUT_VARIABLE release_epoch OUTPUT_STRIP_TRAILING_WHITESPACE
                COMMAND_ERROR_IS_FATAL ANY)
set(ORVALEN_RELEASE_NOTES_CHANGELOG "")
set(ORVALEN_RELEASE_NOTES_XML "")
foreach(note IN LISTS ORVALEN_RELEASE_NOTES)
  string(LENGTH "${note}" note_bytes)
  if(note_bytes GREATER 76)
    message(FATAL_ERROR "Release note longer than 76 bytes, the changelog would overflow: ${note}")
  endif()
  string(APPEND ORVALEN_RELEASE_NOTES_CHANGELOG "  * ${note}\n")
  string(REPLACE "&" "&amp;" note "${note}")
  string(REPLACE "<" "&lt;" note "${note}")
  string(REPLACE ">" "&gt;" note "${note}")
  string(APPEND ORVALEN_RELEASE_NOTES_XML "          <li>${note}</li>\n")
endforeach()
string(REGEX REPLACE "\n$" "" ORVALEN_RELEASE_NOTES_CHANGELOG "${ORVALEN_RELEASE_NOTES_CHANGELOG}")
string(REGEX REPLACE "\n$" "" ORVALEN_RELEASE_NOTES_XML "${ORVALEN_RELEASE_NOTES_XML}")

configure_file("${PACKAGING_SOURCE}/copyright.in" "${PACKAGING_OUTPUT}/copyright" @ONLY)
configure_file("${PACKAGING_SOURCE}/changelog.in" "${PACKAGING_OUTPUT}/changelog" @ONLY)
configure_file("${PACKAGING_SOURCE}/com.orvalen.studio.metainfo.xml.in"
               "${PACKAGING_OUTPUT}/com.orvalen.studio.metainfo.xml" @ONLY)
configure_file("${PACKAGING_SOURCE}/orvalen-studio.1.scd.in"
               "${PACKAGING_OUTPUT}/orvalen-studio.1.scd" @ONLY)

find_program(SCDOC_EXECUTABLE scdoc REQUIRED)
find_program(GZIP_EXECUTABLE gzip REQUIRED)
add_custom_command(
  OUTPUT "${PACKAGING_OUTPUT}/changelog.gz"
  COMMAND "${GZIP_EXECUTABLE}" -9nkf "${PACKAGING_OUTPUT}/changelog"
  DEPENDS "${PACKAGING_OUTPUT}/changelog"
  COMMENT "Compressing the changelog"
  VERBATIM)
add_custom_command(
  OUTPUT "${PACKAGING_OUTPUT}/orvalen-studio.1.gz"
  COMMAND ${CMAKE_COMMAND} -E env SOURCE_DATE_EPOCH=${release_epoch}
          ${CMAKE_COMMAND} -DSCDOC=${SCDOC_EXECUTABLE} -DGZIP=${GZIP_EXECUTABLE}
          -DSOURCE=${PACKAGING_OUTPUT}/orvalen-studio.1.scd
          -DOUTPUT=${PACKAGING_OUTPUT}/orvalen-studio.1.gz -P "${PACKAGING_SOURCE}/render-manual-page.cmake"
  DEPENDS "${PACKAGING_OUTPUT}/orvalen-studio.1.scd" "${PACKAGING_SOURCE}/render-manual-page.cmake"
  COMMENT "Writing the manual page orvalen-studio(1)"
  VERBATIM)
add_custom_target(package-documents ALL
                  DEPENDS "${PACKAGING_OUTPUT}/changelog.gz" "${PACKAGING_OUTPUT}/orvalen-studio.1.gz")

install(TARGETS orvalen-studio RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES "${PACKAGING_SOURCE}/${ORVALEN_DESKTOP_ID}"
        DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/applications)
file(GLOB ICON_SIZES RELATIVE "${CMAKE_SOURCE_DIR}/icons/hicolor" "${CMAKE_SOURCE_DIR}/icons/hicolor/*")
foreach(size ${ICON_SIZES})
  install(FILES "${CMAKE_SOURCE_DIR}/icons/hicolor/${size}/apps/com.orvalen.studio.png"
          DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/icons/hicolor/${size}/apps)
endforeach()
install(FILES "${PACKAGING_OUTPUT}/com.orvalen.studio.metainfo.xml"
        DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/metainfo)
install(FILES "${PACKAGING_OUTPUT}/orvalen-studio.1.gz" DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES "${PACKAGING_OUTPUT}/copyright" "${PACKAGING_OUTPUT}/changelog.gz"
        DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/${CPACK_PACKAGE_NAME})
# Findings that stay, each with its reason.
install(FILES "${PACKAGING_SOURCE}/lintian-overrides"
        DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/lintian/overrides RENAME ${CPACK_PACKAGE_NAME})
include(CPack)
