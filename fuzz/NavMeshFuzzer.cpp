// libFuzzer entry for the navmesh reader.
#include "MediaTargets.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    eh::fuzz::FuzzNavMeshData(data, size);
    return 0;
}
