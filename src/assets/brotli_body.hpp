#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace orvalen {

// Expands a stored body. Works through 4096-byte input and output windows into a
// buffer first sized to the compressed length; nothing is cached between calls.
// Returns nothing when the body is not a complete, valid brotli stream.
std::optional<std::string> decompressBrotli(std::span<const std::uint8_t> compressed);

}  // namespace orvalen
