# Copies the game's scenes and their baked meshes: `escape-house bake-nav --check` passes on the
# copy, names a mesh whose scene moved a wall (stale) and one cut short (damaged), exits with 1,
# and after `bake-nav` on the copy passes again.
file(REMOVE_RECURSE "${WORK}")
file(COPY "${SCENES}/" DESTINATION "${WORK}")

function(run_check expected_status)
    execute_process(COMMAND "${BINARY}" bake-nav --scenes "${WORK}" --check
                    RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
    if(NOT status EQUAL expected_status)
        message(FATAL_ERROR "bake-nav --check exited with ${status}, not ${expected_status}:\n${out}${err}")
    endif()
    set(check_output "${out}${err}" PARENT_SCOPE)
endfunction()

run_check(0)

# Level 1: its box colliders move by a metre.
file(READ "${WORK}/Level1.json" text)
string(REGEX REPLACE "(\"component\": \"BoxCollider\")" "\\1, \"center\": [0, 0, 1]" moved "${text}")
string(LENGTH "${text}" before)
string(LENGTH "${moved}" after)
if(before EQUAL after)
    message(FATAL_ERROR "Level1.json has no box collider to move")
endif()
file(WRITE "${WORK}/Level1.json" "${moved}")
# Level 2: its baked mesh loses its last bytes.
execute_process(COMMAND head -c 100 "${WORK}/Level2.navmesh" OUTPUT_FILE "${WORK}/Level2.cut")
file(RENAME "${WORK}/Level2.cut" "${WORK}/Level2.navmesh")

run_check(1)
foreach(expected
        "${WORK}/Level1.navmesh: stale: the scene's walkable colliders or navigation settings changed"
        "${WORK}/Level2.navmesh: truncated: the header gives")
    string(FIND "${check_output}" "${expected}" at)
    if(at EQUAL -1)
        message(FATAL_ERROR "no line '${expected}' in:\n${check_output}")
    endif()
endforeach()

execute_process(COMMAND "${BINARY}" bake-nav --scenes "${WORK}" RESULT_VARIABLE status
                OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "bake-nav exited with ${status}:\n${out}${err}")
endif()
run_check(0)
