#pragma once

#include <atomic>
#include <filesystem>
#include <string>

#include "core/result.hpp"

namespace orvalen {

// The SHA-256 digest of the bytes of the regular file `file`, as 64 lower-case hex
// digits, read in pieces so that a file of any size costs little memory. A link is not
// followed. Fails with Io when the file cannot be read, NotFound when it is not there,
// InvalidData when it is no regular file, and Cancelled as soon as `stop` turns true.
Result<std::string> fileDigest(const std::filesystem::path& file,
                               const std::atomic<bool>* stop = nullptr);

}  // namespace orvalen
