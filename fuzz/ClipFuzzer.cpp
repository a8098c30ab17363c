// libFuzzer entry for the clip reader.
#include "MediaTargets.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    eh::fuzz::FuzzClipFile(data, size);
    return 0;
}
