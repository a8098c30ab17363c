#pragma once

#include <cstddef>
#include <cstdint>

namespace eh::fuzz
{

/// Opens a store file holding `size` bytes. Aborts with a message when the store breaks a
/// promise: more than one error line for one file, a damaged file changed by opening it or not
/// read as an empty store, or a good file whose values do not survive a save and a reopen.
/// Works in a temporary folder made on the first call; main thread only.
void FuzzStoreFile(const std::uint8_t* data, std::size_t size);

} // namespace eh::fuzz
