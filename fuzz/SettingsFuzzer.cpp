// libFuzzer entry for the settings file's reader and the settings panel's save.
#include "SettingsTarget.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    eh::fuzz::FuzzSettingsFile(data, size);
    return 0;
}
