/*
 * Decides from the "open" entry of the configuration whether a URL may go to the desktop, while
 * files chosen by the host skip that check.
 */
#include "opener/external_opener.hpp"

#include <regex>

namespace orvalen {

bool ExternalOpener::allows(const std::string& target) const {
  const auto open = config_.find("open");
  if (open == config_.end() || open->is_boolean()) {
    if (open == config_.end() || !open->get<bool>()) return false;
    static const std::regex kDefault(R"(^((mailto:\w+)|(tel:\w+)|(https?://\w+)).+)");
    return std::regex_search(target, kDefault);
  }
  if (open->is_string()) {
    try {
      // The pattern may match anywhere in the target unless it is anchored; an invalid pattern
      // refuses everything.
      return std::regex_search(target, std::regex(open->get<std::string>()));
    } catch (const std::regex_error&) {
      return false;
    }
  }
  return false;
}

Result<Json> ExternalOpener::open(const std::string& target) {
  if (!allows(target))
    return Failure{ErrorKind::Refused, "Das Öffnen externer Ziele ist nicht erlaubt."};
  ORVALEN_TRY(openUrl_(target));
  return Json(nullptr);
}

Status ExternalOpener::openFile(const std::filesystem::path& file,
                                std::optional<std::uint64_t> page) {
  if (!openFile_)
    return Status::failure(ErrorKind::Unavailable, "Dateien können hier nicht geöffnet werden.");
  return openFile_(file, page);
}

}  // namespace orvalen
