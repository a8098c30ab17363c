# What `cmake --install` puts under the prefix, and the .deb that `cpack -G DEB` makes of it.
# The binary finds its data from its own folder (the relative path from CMAKE_INSTALL_BINDIR to
# EH_DATA_DESTINATION, fixed when configuring), so any layout works and the prefix can be moved
# or unpacked anywhere. The `package` preset configures Debian's layout for games: the binary in
# games/, the data in share/games/escape-house. What a desktop looks for (the entry, the
# metainfo, the icons) always goes directly under share/, where desktops look, whatever the
# data folder.
set(EH_DIST ${CMAKE_SOURCE_DIR}/dist)
set(EH_DOC_DESTINATION share/doc/escape-house)
set(EH_CONTACT "The Escape House developers <developers@escapehouse.org>")

# The release's date and every packaged timestamp come from the last commit, so that two builds
# of one commit give the same package (SOURCE_DATE_EPOCH in the environment wins).
if(DEFINED ENV{SOURCE_DATE_EPOCH})
    set(EH_SOURCE_DATE_EPOCH $ENV{SOURCE_DATE_EPOCH})
else()
    execute_process(COMMAND git -C ${CMAKE_SOURCE_DIR} log -1 --format=%ct
                    OUTPUT_VARIABLE EH_SOURCE_DATE_EPOCH OUTPUT_STRIP_TRAILING_WHITESPACE
                    RESULT_VARIABLE _eh_git ERROR_QUIET)
    if(NOT _eh_git EQUAL 0 OR EH_SOURCE_DATE_EPOCH STREQUAL "")
        set(EH_SOURCE_DATE_EPOCH 1798156800) # 2026-12-25, the first release
    endif()
endif()
set(_eh_saved_epoch "$ENV{SOURCE_DATE_EPOCH}")
set(ENV{SOURCE_DATE_EPOCH} ${EH_SOURCE_DATE_EPOCH})
string(TIMESTAMP EH_RELEASE_DATE "%Y-%m-%d" UTC)
string(TIMESTAMP EH_RELEASE_DATE_RFC2822 "%a, %d %b %Y %H:%M:%S +0000" UTC)
set(ENV{SOURCE_DATE_EPOCH} "${_eh_saved_epoch}")

# The window's class is the desktop entry's StartupWMClass.
file(STRINGS ${EH_DIST}/${EH_APP_ID}.desktop _eh_wm_class REGEX "^StartupWMClass=")
if(NOT _eh_wm_class STREQUAL "StartupWMClass=${EH_APP_ID}")
    message(FATAL_ERROR "dist/${EH_APP_ID}.desktop: StartupWMClass must be ${EH_APP_ID}, the "
                        "window's class, not '${_eh_wm_class}'")
endif()

install(TARGETS escape-house RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# scenes/ holds the walkthroughs too; assets/ the models, textures, sounds and lightmaps.
install(DIRECTORY ${CMAKE_SOURCE_DIR}/scenes DESTINATION ${EH_DATA_DESTINATION})
install(DIRECTORY ${CMAKE_SOURCE_DIR}/assets DESTINATION ${EH_DATA_DESTINATION})

# The interface font: the Debian package depends on fonts-dejavu-core, where the game finds it;
# any other install carries a copy with its licence (component "font", left out of the .deb).
find_file(EH_FONT_FILE DejaVuSans.ttf
          PATHS /usr/share/fonts/truetype/dejavu /usr/share/fonts/TTF /usr/share/fonts/dejavu
          NO_DEFAULT_PATH REQUIRED)
install(FILES ${EH_FONT_FILE} DESTINATION ${EH_DATA_DESTINATION}/fonts COMPONENT font)
if(EXISTS /usr/share/doc/fonts-dejavu-core/copyright)
    install(FILES /usr/share/doc/fonts-dejavu-core/copyright
            DESTINATION ${EH_DATA_DESTINATION}/fonts RENAME DejaVuSans.LICENSE COMPONENT font)
endif()

# Manual and changelog gzipped without names or times (gzip -n), as Debian asks.
function(eh_gzip input output)
    execute_process(COMMAND gzip -9nc ${input} OUTPUT_FILE ${output} RESULT_VARIABLE status)
    if(NOT status EQUAL 0)
        message(FATAL_ERROR "gzip ${input} failed")
    endif()
endfunction()
configure_file(${EH_DIST}/${EH_APP_ID}.metainfo.xml.in ${EH_APP_ID}.metainfo.xml @ONLY)
configure_file(${EH_DIST}/escape-house.6.in escape-house.6 @ONLY)
configure_file(${EH_DIST}/changelog.in changelog @ONLY)
configure_file(${EH_DIST}/copyright.in copyright @ONLY)
eh_gzip(${CMAKE_CURRENT_BINARY_DIR}/escape-house.6 ${CMAKE_CURRENT_BINARY_DIR}/escape-house.6.gz)
eh_gzip(${CMAKE_CURRENT_BINARY_DIR}/changelog ${CMAKE_CURRENT_BINARY_DIR}/changelog.gz)

install(FILES ${EH_DIST}/${EH_APP_ID}.desktop DESTINATION share/applications)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/${EH_APP_ID}.metainfo.xml DESTINATION share/metainfo)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/escape-house.6.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
install(FILES ${EH_DIST}/escape-house.svg
        DESTINATION share/icons/hicolor/scalable/apps RENAME ${EH_APP_ID}.svg)
foreach(size 48 64 128 256 512)
    install(FILES ${EH_DIST}/icons/${size}x${size}.png
            DESTINATION share/icons/hicolor/${size}x${size}/apps RENAME ${EH_APP_ID}.png)
endforeach()
# The licences: the code's, the art's and sound's credits, the compiled-in libraries' notices,
# and Debian's machine-readable copyright made from them.
install(FILES ${CMAKE_SOURCE_DIR}/LICENSE ${CMAKE_SOURCE_DIR}/CREDITS
              ${CMAKE_SOURCE_DIR}/THIRD-PARTY-NOTICES ${CMAKE_CURRENT_BINARY_DIR}/copyright
              ${CMAKE_CURRENT_BINARY_DIR}/changelog.gz
        DESTINATION ${EH_DOC_DESTINATION})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME escape-house)
set(CPACK_PACKAGE_VENDOR "The Escape House developers")
set(CPACK_PACKAGE_CONTACT "${EH_CONTACT}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "first-person escape game for touch screens")
# cpack makes the Debian description of the summary and these paragraphs.
set(CPACK_PACKAGE_DESCRIPTION
    "Escape House is a first-person escape game. You stand in a house and
walk and look around with two on-screen sticks (or the mouse as one
finger). Point at a piece of furniture and it asks a question with two
answers: the right one opens it, hands you an item and moves you on; the
wrong one mostly releases an enemy that hunts you down.

Four levels lead from the lounge to the way out. Items go into a bar at
the top of the screen and are used on other objects. Progress is saved.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# Debian keeps games in /usr/games (the `package` preset's layout); a package of another layout
# is not filed under games, whose rules it would break.
if(CMAKE_INSTALL_BINDIR STREQUAL "games")
    set(CPACK_DEBIAN_PACKAGE_SECTION games)
else()
    set(CPACK_DEBIAN_PACKAGE_SECTION misc)
endif()
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The GL runtime is loaded by SDL at run time, so shlibdeps cannot see it.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libgl1, libegl1, fonts-dejavu-core")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "libgl1-mesa-dri")
# Everything but the font copy, in one package.
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_GROUPING ALL_COMPONENTS_IN_ONE)
set(CPACK_COMPONENTS_ALL Unspecified)
set(CPACK_DEBIAN_ENABLE_COMPONENT_DEPENDS OFF)
# cpack reads this when it runs: the archive's timestamps from the last commit.
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_CURRENT_BINARY_DIR}/CPackProjectConfig.cmake)
file(WRITE ${CPACK_PROJECT_CONFIG_FILE}
     "if(NOT DEFINED ENV{SOURCE_DATE_EPOCH})\n"
     "    set(ENV{SOURCE_DATE_EPOCH} ${EH_SOURCE_DATE_EPOCH})\n"
     "endif()\n")
include(CPack)
