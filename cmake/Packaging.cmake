# What `cmake --install` puts under the prefix, and the .deb that `cpack -G DEB` makes of it.
# The binary finds its data at ../share/escape-house from its own folder, so the prefix can be
# moved or unpacked anywhere.
include(GNUInstallDirs)

set(EH_APP_ID org.escapehouse.EscapeHouse)
set(EH_DATA_DESTINATION ${CMAKE_INSTALL_DATADIR}/escape-house)
set(EH_DIST ${CMAKE_SOURCE_DIR}/dist)

install(TARGETS escape-house RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# scenes/ holds the walkthroughs too; assets/ (meshes, textures, sounds) once the tree has one.
install(DIRECTORY ${CMAKE_SOURCE_DIR}/scenes DESTINATION ${EH_DATA_DESTINATION})
install(DIRECTORY ${CMAKE_SOURCE_DIR}/assets DESTINATION ${EH_DATA_DESTINATION} OPTIONAL)

# The interface font goes with the game, with its licence, so that the package needs no font
# package at run time.
find_file(EH_FONT_FILE DejaVuSans.ttf
          PATHS /usr/share/fonts/truetype/dejavu /usr/share/fonts/TTF /usr/share/fonts/dejavu
          NO_DEFAULT_PATH REQUIRED)
install(FILES ${EH_FONT_FILE} DESTINATION ${EH_DATA_DESTINATION}/fonts)
if(EXISTS /usr/share/doc/fonts-dejavu-core/copyright)
    install(FILES /usr/share/doc/fonts-dejavu-core/copyright
            DESTINATION ${EH_DATA_DESTINATION}/fonts RENAME DejaVuSans.LICENSE)
endif()

configure_file(${EH_DIST}/${EH_APP_ID}.metainfo.xml.in ${EH_APP_ID}.metainfo.xml @ONLY)
configure_file(${EH_DIST}/escape-house.6.in escape-house.6 @ONLY)
install(FILES ${EH_DIST}/${EH_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/${EH_APP_ID}.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/escape-house.6 DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
install(FILES ${EH_DIST}/escape-house.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps RENAME ${EH_APP_ID}.svg)
foreach(size 48 64 128 256 512)
    install(FILES ${EH_DIST}/icons/${size}x${size}.png
            DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
            RENAME ${EH_APP_ID}.png)
endforeach()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME escape-house)
set(CPACK_PACKAGE_VENDOR "The Escape House developers")
set(CPACK_PACKAGE_CONTACT "The Escape House developers <developers@escapehouse.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
include(CPack)
