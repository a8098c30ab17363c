// libFuzzer entry for the picture reader.
#include "MediaTargets.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    eh::fuzz::FuzzPictureFile(data, size);
    return 0;
}
