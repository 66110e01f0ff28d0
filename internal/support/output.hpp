// Writing whole texts to a file descriptor.
#pragma once

#include <initializer_list>
#include <string_view>

namespace aqlgen {

// Writes the pieces in order, retrying after short writes and interruptions.
// False when the descriptor refuses the bytes (errno tells why).
bool writeAll(int fd, std::initializer_list<std::string_view> pieces) noexcept;

}  // namespace aqlgen
