# Makes the .deb with cpack and lists it: the game, its data, and what a desktop needs to show it.
#   -DBUILD=<build folder> -DWORK=<scratch folder>
file(REMOVE_RECURSE "${WORK}")
execute_process(COMMAND cpack -G DEB --config "${BUILD}/CPackConfig.cmake" -B "${WORK}"
                RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "cpack failed (${status}):\n${out}${err}")
endif()
file(GLOB debs "${WORK}/*.deb")
list(LENGTH debs count)
if(NOT count EQUAL 1)
    message(FATAL_ERROR "cpack made ${count} packages, not one: ${debs}")
endif()

execute_process(COMMAND dpkg-deb --contents ${debs} RESULT_VARIABLE status OUTPUT_VARIABLE listing
                ERROR_VARIABLE err)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "dpkg-deb --contents failed (${status}):\n${err}")
endif()
foreach(packaged
        ./usr/bin/escape-house
        ./usr/share/escape-house/scenes/manifest.json
        ./usr/share/escape-house/scenes/Level4.json
        ./usr/share/escape-house/scenes/walkthroughs/level4.json
        ./usr/share/escape-house/fonts/DejaVuSans.ttf
        ./usr/share/applications/org.escapehouse.EscapeHouse.desktop
        ./usr/share/metainfo/org.escapehouse.EscapeHouse.metainfo.xml
        ./usr/share/icons/hicolor/scalable/apps/org.escapehouse.EscapeHouse.svg
        ./usr/share/icons/hicolor/48x48/apps/org.escapehouse.EscapeHouse.png
        ./usr/share/man/man6/escape-house.6)
    string(FIND "${listing}" " ${packaged}\n" at)
    if(at EQUAL -1)
        message(FATAL_ERROR "the package has no ${packaged}:\n${listing}")
    endif()
endforeach()

execute_process(COMMAND dpkg-deb --field ${debs} Package Section Depends OUTPUT_VARIABLE fields)
foreach(field "Package: escape-house" "Section: games" "Depends: ")
    string(FIND "${fields}" "${field}" at)
    if(at EQUAL -1)
        message(FATAL_ERROR "the package's control has no '${field}':\n${fields}")
    endif()
endforeach()
