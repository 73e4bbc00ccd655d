#include "http/backend_server.hpp"

#include <algorithm>

#include "http/backend_context.hpp"
#include "http/body_limits.hpp"
#include "http/request_input.hpp"
#include "http/routes.hpp"
#include "store/unit_store.hpp"
#include "sys/event_fd.hpp"
#include "sys/private_files.hpp"

namespace sorterra {
namespace {

using orvalen::Result;

constexpr const char* kTokenHeader = "X-Sorterra-Token";
constexpr const char* kUploadPath = "/preview/stream";

std::string defaultReason(int status) {
  switch (status) {
    case 400:
      return "Ungültige Anfrage.";
    case 401:
      return "Zugriff verweigert.";
    case 404:
      return "Diesen Pfad gibt es bei sorterra-dev nicht.";
    case 411:
      return "Die Länge des Anfrageinhalts (Content-Length) fehlt.";
    case 413:
      return "Die Anfrage ist zu groß.";
    case 414:
      return "Die Adresse ist zu lang.";
    default:
      return status >= 500 ? "Interner Fehler in sorterra-dev." : "Die Anfrage ist fehlgeschlagen.";
  }
}

Result<std::filesystem::path> prepareUploadDir(const std::filesystem::path& data_dir) {
  // Uploads go to the data folder, not /tmp: /tmp is often memory (tmpfs), and a
  // large upload must not end up in memory after all.
  const auto dir = data_dir / "incoming";
  ORVALEN_TRY(makePrivateDir(dir));
  // Leftovers of a process that was killed mid-upload.
  std::error_code ignored;
  for (std::filesystem::directory_iterator entry(dir, ignored), end; !ignored && entry != end;
       entry.increment(ignored)) {
    std::error_code not_removed;
    std::filesystem::remove(entry->path(), not_removed);
  }
  return dir;
}

// The database file, created 0600 before SQLite opens it: SQLite gives its side files
// (-wal, -shm, -journal) the mode of the database file.
Result<std::filesystem::path> prepareDatabase(const std::filesystem::path& data_dir) {
  ORVALEN_TRY(makePrivateDir(data_dir));
  const auto file = data_dir / "knowledge.sqlite3";
  for (const char* side : {"-wal", "-shm", "-journal"}) {
    ORVALEN_TRY(narrowToPrivate(file.string() + side));
  }
  ORVALEN_TRY(makePrivateFile(file));
  return file;
}

// A refusal sent before the body was read; the connection cannot carry another request
// after a body that was left unread.
httplib::Server::HandlerResponse refuse(const httplib::Request& request,
                                        httplib::Response& response, int status,
                                        const std::string& reason) {
  replyText(response, status, reason);
  if (status == 503) response.set_header("Retry-After", kRetryAfterSeconds);
  if (request.get_header_value("Content-Length").find_first_not_of("0") != std::string::npos) {
    response.set_header("Connection", "close");
  }
  return httplib::Server::HandlerResponse::Handled;
}

// Why a request is refused before its body is read, in this order: the address before
// anything else, the token before the body, and no body before its size is known to be
// acceptable. Nothing for a request to serve; preflights and /health need no token.
std::optional<Refusal> admissionRefusal(const httplib::Request& request,
                                        const BackendContext& context, std::uint64_t max_upload) {
  if (request.get_header_value_count("Host") != 1 ||
      !context.hosts.accepts(request.get_header_value("Host"))) {
    return Refusal{context.hosts.refusal(), 421};
  }
  if (request.method == "OPTIONS" || request.path == "/health") return std::nullopt;
  const std::string token = request.get_header_value(kTokenHeader);
  if (!context.tokens.accepts(token)) {
    return Refusal{token.empty()
                       ? "Zugriff verweigert: Es fehlt der Token (Header X-Sorterra-Token)."
                       : "Zugriff verweigert: Der Token ist ungültig.",
                   401};
  }
  const bool upload = request.path == kUploadPath;
  if (upload && GuardedServer::refusingForCapacity()) {
    return Refusal{
        "sorterra-dev nimmt gerade keine weiteren Uploads an: Alle Plätze für "
        "Uploads sind belegt. Bitte gleich noch einmal versuchen.",
        503};
  }
  return bodyRefusal(request, upload ? max_upload : kMaxJsonBodyBytes,
                     upload ? "Uploads" : "JSON-Anfragen");
}

}  // namespace

// What the server is made from, each part made before it, where it may fail.
struct BackendServer::Prepared {
  UniqueFd stop;
  UniqueFd wake;
  std::filesystem::path database_file;
  SqliteDatabase database;
  std::filesystem::path upload_dir;
};

Result<std::unique_ptr<BackendServer>> BackendServer::open(const BackendSettings& settings) {
  UniqueFd stop = ORVALEN_TRY(makeEventFd());
  UniqueFd wake = ORVALEN_TRY(makeEventFd());
  std::filesystem::path database_file = ORVALEN_TRY(prepareDatabase(settings.data_dir));
  SqliteDatabase database = ORVALEN_TRY(UnitStore::openFile(database_file));
  std::filesystem::path upload_dir = ORVALEN_TRY(prepareUploadDir(settings.data_dir));
  return std::make_unique<BackendServer>(
      settings, Prepared{std::move(stop), std::move(wake), std::move(database_file),
                         std::move(database), std::move(upload_dir)});
}

BackendServer::BackendServer(const BackendSettings& settings, Prepared prepared)
    : stop_(std::move(prepared.stop)), server_(settings.limits, stop_, std::move(prepared.wake)) {
  context_ = std::make_unique<BackendContext>(
      prepared.database_file, std::move(prepared.database), settings.tokens,
      settings.allowed_origins, settings.allowed_hosts, std::move(prepared.upload_dir),
      settings.answer_pace, settings.extract_limits, settings.jobs, settings.diagnostics_lifetime,
      stop_);
  BackendContext& context = *context_;
  const std::uint64_t max_upload = settings.max_upload_bytes;
  // Backstop only: the limits are checked below before a body is read.
  server_.set_payload_max_length(std::max(max_upload, kMaxJsonBodyBytes));

  // httplib's default also sets SO_REUSEPORT, which lets a second instance bind the same
  // port and take half of the connections to another knowledge base. Only SO_REUSEADDR,
  // so that a restart can bind again at once.
  // An answer is written as its head and then its body: with Nagle's algorithm on, the
  // body waited for the client's delayed acknowledgement of the head, 40 ms on a
  // connection the page keeps open.
  server_.set_tcp_nodelay(true);
  server_.set_socket_options([](socket_t sock) {
    int yes = 1;
    ::setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
  });

  server_.set_pre_routing_handler(
      [&context, max_upload](const httplib::Request& request, httplib::Response& response) {
        if (const auto refusal = admissionRefusal(request, context, max_upload)) {
          return refuse(request, response, refusal->status, refusal->reason);
        }
        if (request.method == "OPTIONS") {
          context.cors.answerPreflight(request, response);
          return httplib::Server::HandlerResponse::Handled;
        }
        return httplib::Server::HandlerResponse::Unhandled;
      });
  // A client that waits for "100 Continue" learns of a refusal before it sends the body.
  server_.set_expect_100_continue_handler(
      [&context, max_upload](const httplib::Request& request, httplib::Response& response) {
        const auto refusal = admissionRefusal(request, context, max_upload);
        if (!refusal) return 100;
        refuse(request, response, refusal->status, refusal->reason);
        return refusal->status;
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
  // The routes answer their failures themselves; this is for a fault that throws.
  server_.set_exception_handler(
      [](const httplib::Request&, httplib::Response& response, std::exception_ptr failure) {
        try {
          std::rethrow_exception(failure);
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
  const int bound = port == 0 ? server_.bind_to_any_port("127.0.0.1")
                              : (server_.bind_to_port("127.0.0.1", port) ? port : -1);
  if (bound <= 0) return std::nullopt;
  server_.widenBacklog();
  context_->hosts.listenOn(bound);
  return bound;
}

void BackendServer::run() {
  server_.listen_after_bind();
}

void BackendServer::stop() {
  stop_.raise();
  if (server_.is_running()) server_.stop();
}

}  // namespace sorterra
