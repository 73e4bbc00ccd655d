#include "http/guarded_server.hpp"

#include <sys/socket.h>

#include "http/closing_answer.hpp"
#include "http/connection_stream.hpp"
#include "http/head_framing.hpp"

namespace sorterra {
namespace {

// httplib runs each accepted connection as a task; this one runs it at once on the
// accepting thread, where it is only handed to the dispatcher.
class DispatchQueue final : public httplib::TaskQueue {
 public:
  explicit DispatchQueue(ConnectionDispatcher& dispatcher) : dispatcher_(dispatcher) {}
  void enqueue(std::function<void()> fn) override { fn(); }
  void shutdown() override { dispatcher_.stop(); }

 private:
  ConnectionDispatcher& dispatcher_;
};

thread_local bool refusing_for_capacity = false;

// "POST /preview/stream", with or without a query.
bool isUpload(std::string_view head) {
  constexpr std::string_view kUploadLine = "POST /preview/stream";
  return head.starts_with(kUploadLine) && head.size() > kUploadLine.size() &&
         (head[kUploadLine.size()] == ' ' || head[kUploadLine.size()] == '?');
}

}  // namespace

GuardedServer::GuardedServer(const ConnectionLimits& limits, const StopSignal& stop, UniqueFd wake)
    : limits_(limits),
      stop_(stop),
      dispatcher_(std::make_unique<ConnectionDispatcher>(
          limits_,
          [this](Connection connection, bool over_capacity) {
            serve(std::move(connection), over_capacity);
          },
          isUpload, std::move(wake))) {
  // httplib asks for a queue when it starts listening, takes ownership of it and shuts
  // it down, which stops the dispatcher, when it stops.
  new_task_queue = [this] { return std::make_unique<DispatchQueue>(*dispatcher_).release(); };
}

bool GuardedServer::refusingForCapacity() {
  return refusing_for_capacity;
}

GuardedServer::~GuardedServer() {
  dispatcher_->stop();
}

void GuardedServer::widenBacklog() {
  ::listen(svr_sock_, SOMAXCONN);
}

bool GuardedServer::process_and_close_socket(socket_t sock) {
  dispatcher_->admit(UniqueFd(sock));
  return true;
}

void GuardedServer::serve(Connection connection, bool over_capacity) {
  ConnectionStream stream(connection.fd.get(), limits_, stop_, std::move(connection.buffered));
  // Refused, its body unread: the connection ends after this one answer.
  refusing_for_capacity = over_capacity;
  struct Reset {
    ~Reset() { refusing_for_capacity = false; }
  } reset;
  std::size_t count = connection.requests;
  while (const auto head = stream.bufferedHead()) {
    if (const auto refusal = framingRefusal(*head)) {
      const std::string answer = closingAnswer(refusal->status, refusal->reason);
      stream.write(answer.data(), answer.size());
      dispatcher_->drain(std::move(connection.fd));
      return;
    }
    stream.startHead();
    bool connection_closed = false;
    const bool last = ++count >= keep_alive_max_count_ || svr_sock_ == INVALID_SOCKET;
    const bool served =
        process_request(stream, last, connection_closed,
                        [&stream](httplib::Request& request) { stream.startBody(request); });
    if (stream.bodyUnread()) {
      dispatcher_->drain(std::move(connection.fd));
      return;
    }
    if (!served || over_capacity || connection_closed || last || !stream.bodyComplete()) {
      ::shutdown(connection.fd.get(), SHUT_RDWR);
      return;
    }
  }
  dispatcher_->awaitNext({std::move(connection.fd), stream.takeBuffered(), count});
}

}  // namespace sorterra
