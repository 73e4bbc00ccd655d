/*
 * Allows a command when a glob pattern in its row matches the window or the webview label; a
 * missing row, or one without patterns, denies it.
 */
#include "acl/permission_table.hpp"

namespace orvalen {

bool globMatches(std::string_view pattern, std::string_view text) {
  std::size_t p = 0, t = 0, starP = std::string_view::npos, starT = 0;
  while (t < text.size()) {
    if (p < pattern.size() && (pattern[p] == '?' || pattern[p] == text[t])) {
      ++p;
      ++t;
    } else if (p < pattern.size() && pattern[p] == '*') {
      starP = p++;
      starT = t;
    } else if (starP != std::string_view::npos) {
      // The latest star takes one more character and matching resumes behind it: for "*b" on "ab",
      // b fails at a, the star takes a, then b fits.
      p = starP + 1;
      t = ++starT;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  // Pattern left over besides stars means no match.
  return p == pattern.size();
}

bool PermissionTable::allows(std::string_view service, std::string_view command,
                             ExecutionContext context, std::string_view windowLabel,
                             std::string_view webviewLabel) const {
  const auto row = rows_.find(CommandKey{std::string(service), std::string(command), context});
  if (row == rows_.end()) return false;
  for (const std::string& pattern : row->second.windowPatterns) {
    if (globMatches(pattern, windowLabel)) return true;
  }
  for (const std::string& pattern : row->second.webviewPatterns) {
    if (globMatches(pattern, webviewLabel)) return true;
  }
  return false;
}

}  // namespace orvalen
