#pragma once

#include <functional>
#include <string>

#include "core/command.hpp"
#include "core/service.hpp"

namespace orvalen {

// Behind the page's "shell:open": hands a URL to the desktop's default program, if the
// service's configuration allows it at all.
class ExternalOpener final : public Service {
 public:
  using OpenUrl = std::function<Status(const std::string& url)>;

  explicit ExternalOpener(OpenUrl openUrl) : openUrl_(std::move(openUrl)) {}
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

 private:
  Json config_ = Json::object();
  OpenUrl openUrl_;
};

}  // namespace orvalen
