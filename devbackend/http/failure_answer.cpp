/*
 * Wraps routes as httplib handlers: a route that succeeds has written its own answer, and one that
 * fails has its failure turned into a status and a text response here.
 */
#include "http/failure_answer.hpp"

#include "http/request_input.hpp"

namespace sorterra {

int httpStatusOf(orvalen::ErrorKind kind) {
  using orvalen::ErrorKind;
  switch (kind) {
    case ErrorKind::InvalidArgument:
    case ErrorKind::InvalidData:
      return 400;
    case ErrorKind::NotFound:
      return 404;
    case ErrorKind::TooLarge:
      return 413;
    case ErrorKind::Unavailable:
      return 503;
    case ErrorKind::Io:
      return 507;
    // Internal ends here, the kind fromStore gives to every failure of the knowledge base.
    default:
      return 500;
  }
}

void replyFailure(httplib::Response& response, const orvalen::Failure& failure) {
  const int status = httpStatusOf(failure.kind);
  replyText(response, status, failure.message);
  // Only Unavailable maps to 503, so no other kind brings this header.
  if (status == 503) response.set_header("Retry-After", kRetryAfterSeconds);
}

httplib::Server::Handler answering(Route route) {
  // The route moves into the handler, because the server calls it long after this function has
  // returned.
  return [route = std::move(route)](const httplib::Request& request, httplib::Response& response) {
    if (const orvalen::Status done = route(request, response); !done) {
      replyFailure(response, done.failed());
    }
  };
}

httplib::Server::HandlerWithContentReader answering(ReadingRoute route) {
  return [route = std::move(route)](const httplib::Request& request, httplib::Response& response,
                                    const httplib::ContentReader& reader) {
    if (const orvalen::Status done = route(request, response, reader); !done) {
      replyFailure(response, done.failed());
    }
  };
}

}  // namespace sorterra
