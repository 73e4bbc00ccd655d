/*
 * Reports an entry as hidden when its hidden or system attribute is set; unreadable attributes
 * count as not hidden.
 */
#include "platform/hidden_file.hpp"

#include <windows.h>

namespace orvalen {

bool hiddenBySystem(const std::filesystem::path& entry) {
  const DWORD attributes = GetFileAttributesW(entry.wstring().c_str());
  return attributes != INVALID_FILE_ATTRIBUTES &&
         (attributes & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM)) != 0;
}

}  // namespace orvalen
