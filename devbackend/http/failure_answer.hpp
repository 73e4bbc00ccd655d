#pragma once

#include <httplib.h>

#include <functional>
#include <string>

#include "core/result.hpp"

namespace sorterra {

// The HTTP status a route's failure is answered with, by its kind: the client's
// mistakes with a 4xx, the server's own trouble with a 5xx.
int httpStatusOf(orvalen::ErrorKind kind);

// Answers a failure with the status of its kind and its German text; a 503 also says
// when to ask again.
void replyFailure(httplib::Response& response, const orvalen::Failure& failure);

// A route's work: it answers through the response, or fails, and replyFailure answers.
using Route = std::function<orvalen::Status(const httplib::Request&, httplib::Response&)>;
using ReadingRoute = std::function<orvalen::Status(const httplib::Request&, httplib::Response&,
                                                   const httplib::ContentReader&)>;
httplib::Server::Handler answering(Route route);
httplib::Server::HandlerWithContentReader answering(ReadingRoute route);

// A failure of the knowledge base, as the client is told it: the server's own (500).
template <class T>
orvalen::Result<T> fromStore(orvalen::Result<T> stored) {
  if (stored) return stored;
  return orvalen::Result<T>::failure(orvalen::ErrorKind::Internal,
                                     "Die Wissensdatenbank meldet einen Fehler: " + stored.error());
}

}  // namespace sorterra
