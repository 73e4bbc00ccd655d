#pragma once

#include <httplib.h>

#include <string>
#include <vector>

namespace sorterra {

// The application's page runs under its own origin (and the development server's), so
// its requests are cross-origin. Only those origins are answered: a web page from
// elsewhere must not read the knowledge base through a guessed default token.
class CorsPolicy {
 public:
  explicit CorsPolicy(std::vector<std::string> origins) : origins_(std::move(origins)) {}

  bool allows(const std::string& origin) const;
  // Adds the allow header to a response for an allowed origin.
  void decorate(const httplib::Request& request, httplib::Response& response) const;
  // Answers an OPTIONS preflight completely.
  void answerPreflight(const httplib::Request& request, httplib::Response& response) const;

 private:
  std::vector<std::string> origins_;
};

// The page's origin in the desktop host and the development server's.
std::vector<std::string> defaultAllowedOrigins();

}  // namespace sorterra
