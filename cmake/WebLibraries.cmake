# The libraries of the browser build, as tools/web-deps leaves them in build/web/deps/prefix:
# Bullet and Recast/Detour compiled to WebAssembly, and the header-only libraries from their
# Debian packages, linked there one by one so that the system's /usr/include (glibc's headers)
# never reaches emscripten.
set(EH_WEB_PREFIX "${CMAKE_SOURCE_DIR}/build/web/deps/prefix" CACHE PATH
    "Where tools/web-deps installed the WebAssembly libraries")
if(NOT EXISTS "${EH_WEB_PREFIX}/lib/libBulletDynamics.a")
    message(FATAL_ERROR "No WebAssembly libraries in ${EH_WEB_PREFIX}: run tools/web-deps")
endif()
set(_inc "${EH_WEB_PREFIX}/include")

add_library(glm::glm INTERFACE IMPORTED)
target_include_directories(glm::glm SYSTEM INTERFACE ${_inc})
add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
target_include_directories(nlohmann_json::nlohmann_json SYSTEM INTERFACE ${_inc})
# The libraries' worker runs on the main loop in the browser: no threads are linked.
add_library(Threads::Threads INTERFACE IMPORTED)

set(BULLET_INCLUDE_DIRS "${_inc}/bullet")
set(BULLET_LIBRARIES "${EH_WEB_PREFIX}/lib/libBulletDynamics.a"
    "${EH_WEB_PREFIX}/lib/libBulletCollision.a" "${EH_WEB_PREFIX}/lib/libLinearMath.a")
foreach(lib Recast Detour)
    add_library(Recast::${lib} STATIC IMPORTED)
    set_target_properties(Recast::${lib} PROPERTIES
        IMPORTED_LOCATION "${EH_WEB_PREFIX}/lib/lib${lib}.a"
        INTERFACE_INCLUDE_DIRECTORIES "${_inc}/recastnavigation"
        INTERFACE_SYSTEM_INCLUDE_DIRECTORIES "${_inc}/recastnavigation")
endforeach()

# Debian's libstb carries stb_vorbis's code; here it is compiled from the header.
add_library(stb STATIC ${CMAKE_SOURCE_DIR}/src/platform/web/StbVorbis.c)
target_include_directories(stb SYSTEM PRIVATE ${_inc})
target_include_directories(stb SYSTEM INTERFACE ${_inc})

# Standard headers emscripten's libc++ lacks (<coroutine>), ahead of its own.
# and the range algorithms it lacks, in every C++ file.
include_directories(BEFORE SYSTEM ${CMAKE_SOURCE_DIR}/src/platform/web/include)
add_compile_options("$<$<COMPILE_LANGUAGE:CXX>:SHELL:-include eh_web_compat.h>")

# The game throws and catches (usage errors, a library callback's failure): emscripten turns
# catching off unless asked.
add_compile_options(-fexceptions)
add_link_options(-fexceptions)
# The data the game reads lives in the page's virtual file system at this folder.
set(EH_DATA_TREE "/escape-house")
