#include "platform/store/DurableCopy.h"

namespace eh
{

// The desktop's files are the lasting copy: WriteFileAtomically syncs them.
std::optional<std::string> KeepDurableCopy(const std::filesystem::path&, std::string_view)
{
    return std::nullopt;
}

} // namespace eh
