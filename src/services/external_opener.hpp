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

  // `config` is the service's entry of the service configuration: {"open": false}
  // refuses everything, true allows web, mail and phone addresses, a string is a
  // regular expression that the target must match.
  ExternalOpener(Json config, OpenUrl openUrl) : config_(std::move(config)), openUrl_(std::move(openUrl)) {}
  std::string_view name() const override { return "shell"; }
  void call(std::string_view command, const Json& args, const CallContext& caller,
            Responder respond) override;

  // Whether the configuration lets the page open `target`.
  bool allows(const std::string& target) const;

 private:
  Json config_;
  OpenUrl openUrl_;
};

}  // namespace orvalen
