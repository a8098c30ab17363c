# Makes the .deb with cpack twice and checks it: the game, its data and what a desktop needs to
# show it; the licences; the control fields (the GL runtime and the font as dependencies); no
# lintian error; and the same bytes from both builds (timestamps from the last commit).
#   -DBUILD=<build folder> -DWORK=<scratch folder> -DBINDIR=<CMAKE_INSTALL_BINDIR>
file(REMOVE_RECURSE "${WORK}")

function(make_package folder out)
    execute_process(COMMAND cpack -G DEB --config "${BUILD}/CPackConfig.cmake" -B "${folder}"
                    RESULT_VARIABLE status OUTPUT_VARIABLE log ERROR_VARIABLE err)
    if(NOT status EQUAL 0)
        message(FATAL_ERROR "cpack failed (${status}):\n${log}${err}")
    endif()
    file(GLOB debs "${folder}/*.deb")
    list(LENGTH debs count)
    if(NOT count EQUAL 1)
        message(FATAL_ERROR "cpack made ${count} packages, not one: ${debs}")
    endif()
    set(${out} "${debs}" PARENT_SCOPE)
endfunction()

make_package("${WORK}/first" deb)
make_package("${WORK}/second" again)
file(SHA256 "${deb}" first_hash)
file(SHA256 "${again}" second_hash)
if(NOT first_hash STREQUAL second_hash)
    message(FATAL_ERROR "two builds of the package differ: ${deb} and ${again}")
endif()

execute_process(COMMAND dpkg-deb --contents ${deb} RESULT_VARIABLE status OUTPUT_VARIABLE listing
                ERROR_VARIABLE err)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "dpkg-deb --contents failed (${status}):\n${err}")
endif()
if(BINDIR STREQUAL "games")
    set(data ./usr/share/games/escape-house)
else()
    set(data ./usr/share/escape-house)
endif()
foreach(packaged
        ./usr/${BINDIR}/escape-house
        ${data}/scenes/manifest.json
        ${data}/scenes/Level4.json
        ${data}/scenes/walkthroughs/level4.json
        ${data}/assets/manifest.json
        ./usr/share/applications/org.escapehouse.EscapeHouse.desktop
        ./usr/share/metainfo/org.escapehouse.EscapeHouse.metainfo.xml
        ./usr/share/icons/hicolor/scalable/apps/org.escapehouse.EscapeHouse.svg
        ./usr/share/icons/hicolor/48x48/apps/org.escapehouse.EscapeHouse.png
        ./usr/share/man/man6/escape-house.6.gz
        ./usr/share/doc/escape-house/copyright
        ./usr/share/doc/escape-house/changelog.gz
        ./usr/share/doc/escape-house/LICENSE
        ./usr/share/doc/escape-house/CREDITS
        ./usr/share/doc/escape-house/THIRD-PARTY-NOTICES)
    string(FIND "${listing}" " ${packaged}\n" at)
    if(at EQUAL -1)
        message(FATAL_ERROR "the package has no ${packaged}:\n${listing}")
    endif()
endforeach()
# The font comes from fonts-dejavu-core, not from a copy.
string(FIND "${listing}" "DejaVuSans.ttf" at)
if(NOT at EQUAL -1)
    message(FATAL_ERROR "the package carries a copy of the font:\n${listing}")
endif()

execute_process(COMMAND dpkg-deb --field ${deb} Package Section Depends Recommends Description
                OUTPUT_VARIABLE fields)
foreach(field "Package: escape-house" "libgl1" "libegl1" "fonts-dejavu-core"
              "Recommends: libgl1-mesa-dri" "\n Escape House is a first-person escape game.")
    string(FIND "${fields}" "${field}" at)
    if(at EQUAL -1)
        message(FATAL_ERROR "the package's control has no '${field}':\n${fields}")
    endif()
endforeach()
if(BINDIR STREQUAL "games")
    string(FIND "${fields}" "Section: games" at)
    if(at EQUAL -1)
        message(FATAL_ERROR "a package with the binary in /usr/games is not in section games:\n"
                            "${fields}")
    endif()
endif()

# lintian, as a distribution would run it: no error. Warnings are printed for a person to read.
execute_process(COMMAND lintian --tag-display-limit 0 ${deb}
                RESULT_VARIABLE status OUTPUT_VARIABLE report ERROR_VARIABLE err)
message(STATUS "lintian:\n${report}${err}")
string(REGEX MATCH "(^|\n)E: [^\n]*" first_error "${report}")
if(first_error OR NOT status MATCHES "^[0-9]+$" OR status GREATER 2)
    message(FATAL_ERROR "lintian finds errors in ${deb} (status ${status}):\n${report}${err}")
endif()
