# How the game installs (cmake --install) and packs (cpack: a Debian package). Installed, the program finds its
# assets in ../share/krovnik beside bin/.
include(GNUInstallDirs)
set(KROVNIK_APP_ID example.krovnik.Krovnik)
set(KROVNIK_RELEASE_DATE 2026-12-24)

install(TARGETS krovnik RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(DIRECTORY ${CMAKE_SOURCE_DIR}/assets/ DESTINATION ${CMAKE_INSTALL_DATADIR}/krovnik PATTERN icons EXCLUDE)
foreach(size 16 24 32 48 64 128 256 512)
    install(FILES ${CMAKE_SOURCE_DIR}/assets/icons/hicolor/${size}x${size}/krovnik.png
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
endforeach()
install(FILES ${CMAKE_CURRENT_LIST_DIR}/krovnik.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications
    RENAME ${KROVNIK_APP_ID}.desktop)
configure_file(${CMAKE_CURRENT_LIST_DIR}/metainfo.xml.in ${CMAKE_BINARY_DIR}/${KROVNIK_APP_ID}.metainfo.xml @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/${KROVNIK_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME krovnik)
set(CPACK_PACKAGE_VENDOR "Krovnik developers")
set(CPACK_PACKAGE_CONTACT "Krovnik developers <games@krovnik.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "slingshot physics game: birds against towers and pigs")
set(CPACK_PACKAGE_DESCRIPTION "Pull the slingshot, launch birds of five kinds at towers of wood, stone and glass, and leave no pig standing.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE https://krovnik.example/)
# The run-time libraries come from dpkg-shlibdeps; the font and the certificates (https banner hosts) by name.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The mixer and libcurl are opened when first needed, not linked, so the library scan does not see them.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-dejavu-core, ca-certificates, libsdl2-mixer-2.0-0, libcurl4")
include(CPack)
