# Copies the game's scenes, points one reference of scene 0 at nothing, and expects
# `escape-house check` on the copy to exit with 2 and a line naming the broken place.
file(REMOVE_RECURSE "${WORK}")
file(COPY "${SCENES}/" DESTINATION "${WORK}")

file(READ "${WORK}/manifest.json" manifest)
string(JSON first GET "${manifest}" scenes 0 file)
set(scene "${WORK}/${first}")
file(READ "${scene}" text)
string(JSON count ERROR_VARIABLE missing LENGTH "${text}" objects)
if(missing)
    set(count 0)
    string(JSON text SET "${text}" objects "[]")
endif()
string(JSON text SET "${text}" objects ${count}
       [=[{"name": "BrokenProbe", "components": [{"component": "Button",
           "onClick": [{"target": "No/Such/Object", "operation": "Click"}]}]}]=])
file(WRITE "${scene}" "${text}")

execute_process(COMMAND "${BINARY}" check "${WORK}" RESULT_VARIABLE status OUTPUT_VARIABLE out
                ERROR_VARIABLE err)
if(NOT status EQUAL 2)
    message(FATAL_ERROR "check exited with ${status}, not 2:\n${out}${err}")
endif()
set(expected "${scene}: BrokenProbe: Button.onClick[0].target: the path 'No/Such/Object' names nothing")
string(FIND "${out}" "${expected}" at)
if(at EQUAL -1)
    message(FATAL_ERROR "no line '${expected}' in:\n${out}")
endif()
