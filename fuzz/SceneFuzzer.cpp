// libFuzzer entry for the scene loader.
#include "SceneTarget.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    eh::fuzz::FuzzSceneText(data, size);
    return 0;
}
