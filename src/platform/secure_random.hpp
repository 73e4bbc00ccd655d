#pragma once

#include <cstdint>
#include <span>

#include "core/result.hpp"

namespace orvalen {

// Fills `bytes` from the operating system's cryptographic random source.
Status secureRandomBytes(std::span<std::uint8_t> bytes);

}  // namespace orvalen
