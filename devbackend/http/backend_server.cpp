#include "http/backend_server.hpp"

#include "http/backend_context.hpp"
#include "http/request_input.hpp"
#include "http/routes.hpp"
#include "store/sqlite.hpp"

namespace sorterra {
namespace {

constexpr const char* kTokenHeader = "X-Sorterra-Token";

std::string defaultReason(int status) {
  switch (status) {
    case 400:
      return "Ungültige Anfrage.";
    case 401:
      return "Zugriff verweigert.";
    case 404:
      return "Diesen Pfad gibt es bei sorterra-dev nicht.";
    case 413:
      return "Die Anfrage ist zu groß.";
    case 414:
      return "Die Adresse ist zu lang.";
    default:
      return status >= 500 ? "Interner Fehler in sorterra-dev." : "Die Anfrage ist fehlgeschlagen.";
  }
}

std::filesystem::path prepareUploadDir(const std::filesystem::path& data_dir) {
  // Uploads go to the data folder, not /tmp: /tmp is often memory (tmpfs), and a
  // large upload must not end up in memory after all.
  const auto dir = data_dir / "incoming";
  std::filesystem::create_directories(dir);
  // Leftovers of a process that was killed mid-upload.
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    std::error_code ignored;
    std::filesystem::remove(entry.path(), ignored);
  }
  return dir;
}

}  // namespace

BackendServer::BackendServer(const BackendSettings& settings) {
  std::filesystem::create_directories(settings.data_dir);
  context_ = std::make_unique<BackendContext>(
      settings.data_dir / "knowledge.sqlite3", settings.tokens, settings.allowed_origins,
      prepareUploadDir(settings.data_dir), settings.answer_pace);
  BackendContext& context = *context_;

  // httplib's default also sets SO_REUSEPORT, which lets a second instance bind the same
  // port and take half of the connections to another knowledge base. Only SO_REUSEADDR,
  // so that a restart can bind again at once.
  server_.set_socket_options([](socket_t sock) {
    int yes = 1;
    ::setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
  });

  server_.set_pre_routing_handler([&context](const httplib::Request& request,
                                             httplib::Response& response) {
    if (request.method == "OPTIONS") {
      context.cors.answerPreflight(request, response);
      return httplib::Server::HandlerResponse::Handled;
    }
    if (request.path == "/health") return httplib::Server::HandlerResponse::Unhandled;
    const std::string token = request.get_header_value(kTokenHeader);
    if (!context.tokens.accepts(token)) {
      replyText(response, 401,
                token.empty() ? "Zugriff verweigert: Es fehlt der Token (Header X-Sorterra-Token)."
                              : "Zugriff verweigert: Der Token ist ungültig.");
      return httplib::Server::HandlerResponse::Handled;
    }
    return httplib::Server::HandlerResponse::Unhandled;
  });
  server_.set_post_routing_handler(
      [&context](const httplib::Request& request, httplib::Response& response) {
        context.cors.decorate(request, response);
      });
  server_.set_error_handler(httplib::Server::HandlerWithResponse(
      [](const httplib::Request&, httplib::Response& response) {
        if (!response.body.empty() || response.has_header("Content-Type")) {
          return httplib::Server::HandlerResponse::Unhandled;
        }
        replyText(response, response.status, defaultReason(response.status));
        return httplib::Server::HandlerResponse::Handled;
      }));
  server_.set_exception_handler(
      [](const httplib::Request&, httplib::Response& response, std::exception_ptr failure) {
        try {
          std::rethrow_exception(failure);
        } catch (const RequestError& error) {
          replyText(response, error.status(), error.what());
        } catch (const SqliteError& error) {
          replyText(response, 500,
                    std::string("Die Wissensdatenbank meldet einen Fehler: ") + error.what());
        } catch (const std::exception& error) {
          replyText(response, 500, std::string("Interner Fehler in sorterra-dev: ") + error.what());
        } catch (...) {
          replyText(response, 500, "Interner Fehler in sorterra-dev.");
        }
      });

  addStatusRoutes(server_, context);
  addUnitRoutes(server_, context);
  addAnswerRoutes(server_, context);
  addPreviewRoutes(server_, context);
}

BackendServer::~BackendServer() {
  stop();
}

std::optional<int> BackendServer::bind(int port) {
  if (port == 0) {
    const int bound = server_.bind_to_any_port("127.0.0.1");
    return bound > 0 ? std::optional<int>(bound) : std::nullopt;
  }
  return server_.bind_to_port("127.0.0.1", port) ? std::optional<int>(port) : std::nullopt;
}

void BackendServer::run() {
  server_.listen_after_bind();
}

void BackendServer::stop() {
  if (server_.is_running()) server_.stop();
}

}  // namespace sorterra
