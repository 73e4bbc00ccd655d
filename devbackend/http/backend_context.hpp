/*
 * Bundles the state and settings that the HTTP handlers work with. BackendServer builds one, and
 * its handlers hold a reference to it, so it has to stay in place while requests are served.
 */
#pragma once

#include <chrono>
#include <filesystem>

#include "extract/extract_limits.hpp"
#include "http/cors.hpp"
#include "http/diagnostics_cache.hpp"
#include "http/host_guard.hpp"
#include "http/token_guard.hpp"
#include "preview/job_limits.hpp"
#include "preview/memory_budget.hpp"
#include "store/unit_store.hpp"
#include "sys/stop_signal.hpp"

namespace sorterra {

inline constexpr const char* kAppName = "sorterra-dev";
inline constexpr const char* kSinkKind = "sqlite";

// What the routes share.
struct BackendContext {
  // Takes a database that is already open, so failures to open it are dealt with before this
  // point.
  BackendContext(const std::filesystem::path& database, SqliteDatabase opened,
                 std::vector<std::string> token_list, std::vector<std::string> origins,
                 std::vector<std::string> extra_hosts, std::filesystem::path uploads,
                 std::chrono::milliseconds pace, const ExtractLimits& extract,
                 const JobLimits& job_limits, std::chrono::milliseconds diagnostics_lifetime,
                 const StopSignal& stopping)
      : database_file(database),
        store(std::move(opened)),
        tokens(std::move(token_list)),
        hosts(std::move(extra_hosts)),
        cors(std::move(origins)),
        upload_dir(std::move(uploads)),
        answer_pace(pace),
        extract_limits(extract),
        jobs(job_limits),
        budget(job_limits.memory_budget, job_limits.max_waiting),
        stop(stopping),
        diagnostics(diagnostics_lifetime) {}

  std::filesystem::path database_file;
  UnitStore store;
  TokenGuard tokens;
  // BackendServer::bind tells it the port through listenOn, since the port may be known only after
  // binding.
  HostGuard hosts;
  CorsPolicy cors;
  std::filesystem::path upload_dir;
  std::chrono::milliseconds answer_pace;
  ExtractLimits extract_limits;
  JobLimits jobs;
  // Built from the same JobLimits that `jobs` keeps.
  MemoryBudget budget;
  // A reference, not a copy: the signal must outlive the context.
  const StopSignal& stop;
  DiagnosticsCache diagnostics;
};

}  // namespace sorterra
