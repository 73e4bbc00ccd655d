/*
 * Answers false for every path, without looking at the file.
 */
#include "platform/hidden_file.hpp"

namespace orvalen {

bool hiddenBySystem(const std::filesystem::path&) {
  return false;
}

}  // namespace orvalen
