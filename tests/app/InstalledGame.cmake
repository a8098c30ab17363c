# Installs the build into a prefix, moves the prefix elsewhere, and runs the moved binary: it must
# find the installed scenes and font from its own location, not the build tree's.
#   -DBUILD=<build folder> -DWORK=<scratch folder> -DVERSION=<project version>
file(REMOVE_RECURSE "${WORK}")
set(prefix "${WORK}/installed")
set(moved "${WORK}/moved elsewhere")

function(run_moved)
    cmake_parse_arguments(PARSE_ARGV 0 arg "" "EXPECT" "ARGS")
    execute_process(COMMAND ${CMAKE_COMMAND} -E env "HOME=${WORK}/home"
                            "XDG_CONFIG_HOME=${WORK}/home/config" "XDG_DATA_HOME=${WORK}/home/data"
                            "${moved}/bin/escape-house" ${arg_ARGS}
                    RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
    if(NOT status STREQUAL arg_EXPECT)
        message(FATAL_ERROR "escape-house ${arg_ARGS} exited with ${status}, not ${arg_EXPECT}:\n"
                            "${out}${err}")
    endif()
    set(out "${out}" PARENT_SCOPE)
endfunction()

function(expect_in text wanted what)
    string(FIND "${text}" "${wanted}" at)
    if(at EQUAL -1)
        message(FATAL_ERROR "${what}: no '${wanted}' in:\n${text}")
    endif()
endfunction()

execute_process(COMMAND ${CMAKE_COMMAND} --install "${BUILD}" --prefix "${prefix}"
                RESULT_VARIABLE status OUTPUT_QUIET ERROR_VARIABLE err)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "cmake --install failed (${status}):\n${err}")
endif()
file(RENAME "${prefix}" "${moved}")

foreach(installed
        bin/escape-house
        share/escape-house/scenes/manifest.json
        share/escape-house/scenes/walkthroughs/level1.json
        share/escape-house/fonts/DejaVuSans.ttf
        share/applications/org.escapehouse.EscapeHouse.desktop
        share/metainfo/org.escapehouse.EscapeHouse.metainfo.xml
        share/icons/hicolor/scalable/apps/org.escapehouse.EscapeHouse.svg
        share/icons/hicolor/256x256/apps/org.escapehouse.EscapeHouse.png
        share/man/man6/escape-house.6)
    if(NOT EXISTS "${moved}/${installed}")
        message(FATAL_ERROR "the install has no ${installed}")
    endif()
endforeach()

run_moved(ARGS --version EXPECT 0)
if(NOT out STREQUAL "escape-house ${VERSION}\n")
    message(FATAL_ERROR "--version printed '${out}', not 'escape-house ${VERSION}'")
endif()
run_moved(ARGS check EXPECT 0)
expect_in("${out}" "checked 5 scene files: 0 problems" "check")
run_moved(ARGS run --start 1 --seconds 2 --data-dir "${WORK}/data" EXPECT 0)
expect_in("${out}" " scene 1 Level1\n" "run --start 1")

# The moved binary must be reading its own copy: damage it and check names the moved file.
file(WRITE "${moved}/share/escape-house/scenes/MainMenu.json" "{ not json")
run_moved(ARGS check EXPECT 2)
expect_in("${out}" "${moved}/share/escape-house/scenes/MainMenu.json" "check of a damaged install")
