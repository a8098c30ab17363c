// libFuzzer entry for the level load: a scene read, installed, its mesh built and run.
#include "InstallTarget.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    eh::fuzz::FuzzSceneInstall(data, size);
    return 0;
}
