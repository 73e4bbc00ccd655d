#pragma once

#include <functional>
#include <string>

#include "services/service.hpp"

namespace orvalen {

// The page's "shell:open": hands a URL to the desktop's default program, if the
// service's configuration allows it at all.
class ExternalOpener final : public Service {
 public:
  using OpenUrl = std::function<Status(const std::string& url)>;

  explicit ExternalOpener(OpenUrl openUrl) : openUrl_(std::move(openUrl)) {}
  std::string_view name() const override { return "shell"; }
  // {"open": false} refuses everything (also when the entry is missing), true allows
  // web, mail and phone addresses, a string is a regular expression that the target
  // must match.
  void setup(const Json& ownConfig) override {
    config_ = ownConfig.is_object() ? ownConfig : Json::object();
  }
  void call(std::string_view command, const Json& args, const CallContext& caller,
            Responder respond) override;

  // Whether the configuration lets the page open `target`.
  bool allows(const std::string& target) const;

 private:
  Json config_ = Json::object();
  OpenUrl openUrl_;
};

}  // namespace orvalen
