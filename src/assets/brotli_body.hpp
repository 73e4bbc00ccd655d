#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace orvalen {

// Expands a stored body, feeding the decoder 4096-byte input windows and letting it
// write straight into the result, first sized to `expectedSize` (or the compressed
// length) and grown when needed; nothing is cached between calls. Returns nothing when
// the body is not a complete, valid brotli stream.
std::optional<std::string> decompressBrotli(std::span<const std::uint8_t> compressed,
                                            std::size_t expectedSize = 0);

}  // namespace orvalen
