#pragma once

#include <map>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

namespace orvalen {

// Whether a call comes from the application's own content or from anywhere else.
enum class ExecutionContext { Local, Remote };

struct CommandKey {
  std::string service;
  std::string command;
  ExecutionContext context;
  friend bool operator<(const CommandKey& a, const CommandKey& b) {
    return std::tie(a.service, a.command, a.context) < std::tie(b.service, b.command, b.context);
  }
};

struct CommandGrant {
  std::vector<std::string> windowPatterns;   // glob patterns over the window label
  std::vector<std::string> webviewPatterns;  // glob patterns over the web-view label
};

// Which service commands which windows may call. Fixed at build time.
class PermissionTable {
 public:
  void grant(CommandKey key, CommandGrant grant) { rows_[std::move(key)] = std::move(grant); }
  bool allows(std::string_view service, std::string_view command, ExecutionContext context,
              std::string_view windowLabel, std::string_view webviewLabel) const;
  std::size_t size() const { return rows_.size(); }

 private:
  std::map<CommandKey, CommandGrant> rows_;
};

// "*" matches any run of characters, "?" any one character.
bool globMatches(std::string_view pattern, std::string_view text);

}  // namespace orvalen
