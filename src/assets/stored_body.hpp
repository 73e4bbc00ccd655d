#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace orvalen {

// Expands a body of the embedded table. Bodies are brotli streams on Linux and zlib
// (deflate) streams on Windows, where the toolchain has no brotli; the table's build
// step writes the platform's form. The result is first sized to `expectedSize` (or the
// compressed length) and grown when needed; nothing is cached between calls. Returns
// nothing when the body is not one complete, valid stream with nothing after it.
std::optional<std::string> expandStoredBody(std::span<const std::uint8_t> compressed,
                                            std::size_t expectedSize = 0);

}  // namespace orvalen
