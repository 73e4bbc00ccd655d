#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "core/command.hpp"
#include "core/service.hpp"

namespace orvalen {

// Behind the page's "shell:open": hands a URL to the desktop's default program, if the
// service's configuration allows it at all. The host also opens files with it that it
// knows the user gave it (an ingested file's source), whatever that configuration says.
class ExternalOpener final : public Service {
 public:
  using OpenUrl = std::function<Status(const std::string& url)>;
  // Opens a file with its default program, at a page where that program takes one.
  using OpenFile =
      std::function<Status(const std::filesystem::path& file, std::optional<std::uint64_t> page)>;

  explicit ExternalOpener(OpenUrl openUrl, OpenFile openFile = nullptr)
      : openUrl_(std::move(openUrl)), openFile_(std::move(openFile)) {}
  std::string_view name() const override { return "shell"; }
  // {"open": false} refuses everything (also when the entry is missing), true allows
  // web, mail and phone addresses, a string is a regular expression that the target
  // must match.
  Status setup(const Json& ownConfig) override {
    config_ = ownConfig.is_object() ? ownConfig : Json::object();
    return success();
  }

  // Opens `target` when the configuration allows it.
  Result<Json> open(const std::string& target);

  // Whether the configuration lets the page open `target`.
  bool allows(const std::string& target) const;

  // Opens a file the host chose itself; never a path the page named.
  Status openFile(const std::filesystem::path& file, std::optional<std::uint64_t> page);

 private:
  Json config_ = Json::object();
  OpenUrl openUrl_;
  OpenFile openFile_;
};

}  // namespace orvalen
