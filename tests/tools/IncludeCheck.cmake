# tools/check-includes on a small tree of its own: the engine layer may include libraries but no
# game header; the game, tests and benchmarks may include the engine layer and glm, no library.
#   -DSCRIPT=<tools/check-includes> -DWORK=<scratch folder>
file(REMOVE_RECURSE "${WORK}")
file(WRITE "${WORK}/src/platform/physics/World.cpp"
     "#include \"platform/physics/World.h\"\n#include <btBulletDynamicsCommon.h>\n#include <SDL.h>\n")
file(WRITE "${WORK}/src/level/Door.h" "#include \"platform/Engine.h\"\n#include <glm/glm.hpp>\n")
file(WRITE "${WORK}/bench/Walk.cpp" "#include <benchmark/benchmark.h>\n#include \"level/Door.h\"\n")

function(check expected_status expected_out)
    execute_process(COMMAND python3 "${SCRIPT}" "${WORK}" RESULT_VARIABLE status
                    OUTPUT_VARIABLE out ERROR_VARIABLE err)
    if(NOT status EQUAL expected_status OR NOT out STREQUAL expected_out)
        message(FATAL_ERROR "check-includes exited with ${status} (not ${expected_status}) and "
                            "printed:\n${out}${err}\ninstead of:\n${expected_out}")
    endif()
endfunction()
check(0 "")

file(WRITE "${WORK}/src/platform/ui/Panel.cpp"
     "#include \"platform/ui/Panel.h\"\n#include \"level/UIController.h\"\n#include \"GameTypes.h\"\n")
file(WRITE "${WORK}/src/enemy/Enemy.cpp"
     "#include \"enemy/Enemy.h\"\n  #  include <DetourNavMeshQuery.h>\n")
file(WRITE "${WORK}/tests/level/DoorTests.cpp" "#include <nlohmann/json.hpp>\n#include <GL/gl.h>\n")
check(1 "src/enemy/Enemy.cpp:2: includes the library header DetourNavMeshQuery.h, which only src/platform/ may
src/platform/ui/Panel.cpp:2: the engine layer includes the game header level/UIController.h
src/platform/ui/Panel.cpp:3: the engine layer includes the game header GameTypes.h
tests/level/DoorTests.cpp:1: includes the library header nlohmann/json.hpp, which only src/platform/ may
tests/level/DoorTests.cpp:2: includes the library header GL/gl.h, which only src/platform/ may
")

# The core, with the type registry, sits below the scene reader and the systems.
file(REMOVE_RECURSE "${WORK}")
file(WRITE "${WORK}/src/platform/core/Registry.cpp"
     "#include \"platform/core/Registry.h\"\n#include \"platform/scene/SceneFile.h\"\n")
file(WRITE "${WORK}/src/platform/scene/SceneFile.cpp" "#include \"platform/core/Registry.h\"\n")
check(1 "src/platform/core/Registry.cpp:2: the engine's core includes platform/scene/SceneFile.h, which sits above it
")
