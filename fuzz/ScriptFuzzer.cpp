// libFuzzer entry for the headless runner's script reader.
#include "ScriptTarget.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    eh::fuzz::FuzzScriptText(data, size);
    return 0;
}
