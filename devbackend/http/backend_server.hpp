#pragma once

#include <httplib.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/result.hpp"
#include "extract/extract_limits.hpp"
#include "http/body_limits.hpp"
#include "http/connection_limits.hpp"
#include "http/guarded_server.hpp"
#include "preview/job_limits.hpp"
#include "store/sqlite.hpp"
#include "sys/stop_signal.hpp"

namespace sorterra {

struct BackendSettings {
  std::filesystem::path data_dir;
  std::vector<std::string> tokens;
  std::vector<std::string> allowed_origins;
  // Further "name:port" values of the Host header to answer, for a port forward.
  std::vector<std::string> allowed_hosts;
  std::uint64_t max_upload_bytes = kDefaultMaxUploadBytes;
  ConnectionLimits limits;
  ExtractLimits extract_limits;
  JobLimits jobs;
  // How long /diagnostics keeps what it found out about the tools.
  std::chrono::milliseconds diagnostics_lifetime{5000};
  // Pause between the pieces of a streamed answer, so that it visibly streams.
  std::chrono::milliseconds answer_pace{30};
};

struct BackendContext;

// sorterra-dev's HTTP server on 127.0.0.1 with its knowledge base in settings.data_dir,
// which it keeps private to the user (folders 0700, files 0600).
class BackendServer {
 public:
  // Makes the data folder ready and opens the knowledge base in it; fails with what
  // could not be done.
  static orvalen::Result<std::unique_ptr<BackendServer>> open(const BackendSettings& settings);
  ~BackendServer();
  BackendServer(const BackendServer&) = delete;
  BackendServer& operator=(const BackendServer&) = delete;

  // Binds 127.0.0.1:`port`, or a free port for 0; the port bound, or nothing.
  std::optional<int> bind(int port);
  // Serves until stop().
  void run();
  // Ends the server soon, whatever it does: waits on clients fail, workers and the
  // readers they run are stopped, answers under way end where they are.
  void stop();

  // What open() made ready; only it has the parts to call this with.
  struct Prepared;
  BackendServer(const BackendSettings& settings, Prepared prepared);

 private:
  StopSignal stop_;
  std::unique_ptr<BackendContext> context_;
  GuardedServer server_;
};

}  // namespace sorterra
