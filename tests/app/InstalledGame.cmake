# Installs the build, moves the prefix out of the source tree's reach, and runs the moved binary
# in a mount namespace where the source tree (and the build tree inside it) is an empty folder:
# it must find its scenes, assets and font from its own place, and render level 1 with its art,
# without an error line. Run under xvfb-run.
#   -DBUILD=<build folder> -DWORK=<scratch folder> -DVERSION=<project version>
#   -DSOURCE=<source tree> -DBINDIR=<CMAKE_INSTALL_BINDIR> -DDATA=<data folder, prefix-relative>
#   -DGRAIN=<picture-grain>
file(REMOVE_RECURSE "${WORK}")
set(prefix "${WORK}/installed")
# Outside the source tree (the build tree is in it), and with a space in its name.
if(DEFINED ENV{TMPDIR} AND IS_DIRECTORY "$ENV{TMPDIR}")
    set(scratch "$ENV{TMPDIR}")
else()
    set(scratch /tmp)
endif()
string(RANDOM LENGTH 10 token)
set(outside "${scratch}/eh-install-${token}")
set(moved "${outside}/moved elsewhere")
# The smallest picture of level 1's room that still shows its textures.
set(shot_grain_needed 300)

# Fails the test, leaving nothing behind outside the build tree.
function(fail)
    file(REMOVE_RECURSE "${outside}")
    message(FATAL_ERROR ${ARGN})
endfunction()

function(run_moved)
    cmake_parse_arguments(PARSE_ARGV 0 arg "" "EXPECT" "ARGS")
    # The source tree is hidden under an empty tmpfs: nothing of it can be read.
    execute_process(COMMAND unshare -rm sh -c "mount -t tmpfs tmpfs \"$0\" && exec \"$@\""
                            "${SOURCE}" ${CMAKE_COMMAND} -E env "HOME=${outside}/home"
                            "XDG_CONFIG_HOME=${outside}/home/config"
                            "XDG_DATA_HOME=${outside}/home/data"
                            "XDG_STATE_HOME=${outside}/home/state"
                            "${moved}/${BINDIR}/escape-house" ${arg_ARGS}
                    RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
    if(NOT status STREQUAL arg_EXPECT)
        fail("escape-house ${arg_ARGS} exited with ${status}, not ${arg_EXPECT}:\n"
                            "${out}${err}")
    endif()
    set(out "${out}" PARENT_SCOPE)
    set(err "${err}" PARENT_SCOPE)
endfunction()

function(expect_in text wanted what)
    string(FIND "${text}" "${wanted}" at)
    if(at EQUAL -1)
        fail("${what}: no '${wanted}' in:\n${text}")
    endif()
endfunction()

function(expect_no_error_line text what)
    string(REGEX MATCH "(^|\n)error[^\n]*" line "${text}")
    if(line)
        fail("${what} logged an error:\n${text}")
    endif()
endfunction()

execute_process(COMMAND ${CMAKE_COMMAND} --install "${BUILD}" --prefix "${prefix}"
                RESULT_VARIABLE status OUTPUT_QUIET ERROR_VARIABLE err)
if(NOT status EQUAL 0)
    fail("cmake --install failed (${status}):\n${err}")
endif()
file(MAKE_DIRECTORY "${outside}")
file(COPY "${prefix}/" DESTINATION "${moved}")
file(REMOVE_RECURSE "${prefix}")

foreach(installed
        ${BINDIR}/escape-house
        ${DATA}/scenes/manifest.json
        ${DATA}/scenes/walkthroughs/level1.json
        ${DATA}/assets/manifest.json
        ${DATA}/assets/audio/clips.json
        ${DATA}/fonts/DejaVuSans.ttf
        share/applications/org.escapehouse.EscapeHouse.desktop
        share/metainfo/org.escapehouse.EscapeHouse.metainfo.xml
        share/icons/hicolor/scalable/apps/org.escapehouse.EscapeHouse.svg
        share/icons/hicolor/256x256/apps/org.escapehouse.EscapeHouse.png
        share/man/man6/escape-house.6.gz
        share/doc/escape-house/LICENSE
        share/doc/escape-house/CREDITS
        share/doc/escape-house/THIRD-PARTY-NOTICES
        share/doc/escape-house/copyright)
    if(NOT EXISTS "${moved}/${installed}")
        fail("the install has no ${installed}")
    endif()
endforeach()

# The tree is out of reach in there: its own README cannot be read.
execute_process(COMMAND unshare -rm sh -c "mount -t tmpfs tmpfs \"$0\" && exec cat \"$0/README.md\""
                        "${SOURCE}" RESULT_VARIABLE status OUTPUT_QUIET ERROR_QUIET)
if(status EQUAL 0)
    fail("the source tree ${SOURCE} is still readable in the mount namespace")
endif()

run_moved(ARGS --version EXPECT 0)
if(NOT out STREQUAL "escape-house ${VERSION}\n")
    fail("--version printed '${out}', not 'escape-house ${VERSION}'")
endif()
run_moved(ARGS check EXPECT 0)
expect_in("${out}" "checked 5 scene files: 0 problems" "check")
expect_in("${err}" "info Data root ${moved}/${DATA} (installed)" "check")
run_moved(ARGS run --start 1 --seconds 2 EXPECT 0)
expect_in("${out}" " scene 1 Level1\n" "run --start 1")

# Level 1 drawn with its art: no error line (a missing model, texture or font would give one)
# and the textures' many shades on the floor and the furniture.
run_moved(ARGS --screenshot "${outside}/level1.png" --start 1 --frames 40
               --data-dir "${outside}/data" EXPECT 0)
expect_no_error_line("${out}${err}" "the screenshot of level 1")
expect_in("${err}" "info Data root ${moved}/${DATA} (installed)" "the screenshot of level 1")
execute_process(COMMAND "${GRAIN}" "${outside}/level1.png" RESULT_VARIABLE status
                OUTPUT_VARIABLE colours OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_VARIABLE err)
if(NOT status EQUAL 0 OR colours LESS shot_grain_needed)
    file(COPY "${outside}/level1.png" DESTINATION "${WORK}")
    fail("level 1 drawn by the moved install shows ${colours} colours in its lower "
                        "half, not the ${shot_grain_needed} of its textures (${WORK}/level1.png)"
                        "${err}")
endif()
file(COPY "${outside}/level1.png" DESTINATION "${WORK}")

# The moved binary must be reading its own copy: damage it and check names the moved file.
file(WRITE "${moved}/${DATA}/scenes/MainMenu.json" "{ not json")
run_moved(ARGS check EXPECT 2)
expect_in("${out}" "${moved}/${DATA}/scenes/MainMenu.json" "check of a damaged install")
# An install whose data are gone says so, and never falls back to the tree it was built from.
file(REMOVE_RECURSE "${moved}/${DATA}/scenes")
run_moved(ARGS check EXPECT 2)
expect_in("${err}" "error Data root ${moved}/${DATA}: no scenes folder there" "check without data")
file(REMOVE_RECURSE "${outside}")
