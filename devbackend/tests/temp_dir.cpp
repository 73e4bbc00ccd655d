/*
 * Creates a uniquely named directory under the system's temporary path and removes it with its
 * contents on destruction.
 */
#include "tests/temp_dir.hpp"

#include <stdlib.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace sorterra::testing {

TempDir::TempDir() {
  const std::string pattern = (std::filesystem::temp_directory_path() / "sorterra-test-XXXXXX");
  // mkdtemp() replaces the X characters in place, so it needs a writable copy with a closing zero.
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  if (::mkdtemp(name.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  path_ = name.data();
}

TempDir::~TempDir() {
  // With an error code remove_all() reports failures there instead of throwing from the
  // destructor.
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

}  // namespace sorterra::testing
