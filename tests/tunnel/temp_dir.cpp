/*
 * Makes a uniquely named folder under the system's temporary folder and removes it with its
 * contents when the object goes, ignoring removal errors.
 */
#include "temp_dir.hpp"

#include <stdlib.h>

#include <stdexcept>
#include <string>

namespace orvalen::tunnel_testing {

TempDir::TempDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "orvalen-tunnel-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
}

TempDir::~TempDir() {
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

}  // namespace orvalen::tunnel_testing
