// libFuzzer entry for the persistent store's reader.
#include "StoreTarget.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    eh::fuzz::FuzzStoreFile(data, size);
    return 0;
}
