# The Debian package (`make package`): the program, its desktop entry and the icons
# in the hicolor sizes. The updater installs this same package on Linux.
include(GNUInstallDirs)

install(TARGETS orvalen-studio RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES "${CMAKE_SOURCE_DIR}/cmake/package/com.orvalen.studio.desktop"
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
file(GLOB ICON_SIZES RELATIVE "${CMAKE_SOURCE_DIR}/icons/hicolor" "${CMAKE_SOURCE_DIR}/icons/hicolor/*")
foreach(size ${ICON_SIZES})
  install(FILES "${CMAKE_SOURCE_DIR}/icons/hicolor/${size}/apps/com.orvalen.studio.png"
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}/apps)
endforeach()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME orvalen-studio)
set(CPACK_PACKAGE_VENDOR "Orvalen")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Material in geprüftes, wiederverwendbares Wissen verwandeln")
set(CPACK_PACKAGE_DESCRIPTION
    "Orvalen Studio ist der Desktop-Client des Wissens-Backends Sorterra: Dateien ablegen, \
vorgeschlagene Wissens-Einheiten prüfen und übernehmen, durchsuchen, exportieren und \
Fragen beantworten lassen, die nur aus der eigenen Wissensdatenbank kommen.")
set(CPACK_PACKAGE_CONTACT "Orvalen <studio@orvalen.de>")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
# The runtime libraries (WebKitGTK, GTK, libsecret, libcurl, libsodium, libbrotli,
# libzip) are read off the program itself.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_STRIP_FILES ON)
include(CPack)
