// libFuzzer entry for the model reader.
#include "MediaTargets.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    eh::fuzz::FuzzModelFile(data, size);
    return 0;
}
