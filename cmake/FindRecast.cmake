# Finds Recast (navigation mesh building) and Detour (navigation mesh queries).
# Debian's librecast-dev ships the headers in <prefix>/include/recastnavigation and the
# libraries as libRecast/libDetour, with no CMake config or pkg-config file.
#
# Defines Recast_FOUND and the imported targets Recast::Recast and Recast::Detour.

find_path(Recast_INCLUDE_DIR Recast.h PATH_SUFFIXES recastnavigation)
find_library(Recast_LIBRARY NAMES Recast)
find_library(Recast_Detour_LIBRARY NAMES Detour)

include(FindPackageHandleStandardArgs)
find_package_handle_standard_args(Recast
    REQUIRED_VARS Recast_LIBRARY Recast_Detour_LIBRARY Recast_INCLUDE_DIR)
mark_as_advanced(Recast_INCLUDE_DIR Recast_LIBRARY Recast_Detour_LIBRARY)

if(Recast_FOUND)
    # Imported targets: their include directories reach our targets as SYSTEM.
    if(NOT TARGET Recast::Recast)
        add_library(Recast::Recast UNKNOWN IMPORTED)
        set_target_properties(Recast::Recast PROPERTIES
            IMPORTED_LOCATION "${Recast_LIBRARY}"
            INTERFACE_INCLUDE_DIRECTORIES "${Recast_INCLUDE_DIR}")
    endif()
    if(NOT TARGET Recast::Detour)
        add_library(Recast::Detour UNKNOWN IMPORTED)
        set_target_properties(Recast::Detour PROPERTIES
            IMPORTED_LOCATION "${Recast_Detour_LIBRARY}"
            INTERFACE_INCLUDE_DIRECTORIES "${Recast_INCLUDE_DIR}")
    endif()
endif()
