// sorterra-dev: the local knowledge backend that Orvalen Studio talks to, for demos
// and end-to-end tests. It listens on 127.0.0.1 only.
//
//   sorterra-dev [--port 8800] [--data DIR] [--max-upload-mb 4096] [--memory-mb 2048]
//                [--file-memory-mb 1024]
//   sorterra-dev [--data DIR] --show-token
//
// --port 0 picks a free port; the port is printed on the first line of output.
// Access tokens: SORTERRA_TOKENS=a,b in the environment, else the same line in the file
// .env.sorterra in the working folder, else a random token made on the first start and
// kept in DIR/token. --show-token prints the first token (the one to sign in with).
// Only requests whose Host header names 127.0.0.1, localhost or [::1] with its port are
// answered; further names, e.g. for a port forward: SORTERRA_ALLOWED_HOSTS=127.0.0.1:18800.
// Extra page origins that may call it (besides orvalen://localhost and the development
// server on port 3400): SORTERRA_ALLOWED_ORIGINS=http://127.0.0.1:4173,...
// The knowledge base is DIR/knowledge.sqlite3; DIR defaults to
// $XDG_DATA_HOME/sorterra-dev, else ~/.local/share/sorterra-dev, else ./.sorterra-data.
// It is kept private: folders 0700, files 0600.
// Each upload is read by sorterra-dev started again as "sorterra-dev --preview-worker …",
// a worker process of its own (preview/preview_worker.hpp), not a command for people.
// SIGINT and SIGTERM end it within a few seconds, whatever it is doing: answers under
// way end where they are, and the worker processes that read uploads are stopped.
#include <pthread.h>
#include <signal.h>
#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <future>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "app/command_line.hpp"
#include "app/data_dir.hpp"
#include "app/token_config.hpp"
#include "app/token_store.hpp"
#include "http/backend_server.hpp"
#include "http/cors.hpp"
#include "preview/preview_worker.hpp"
#include "preview/worker_task.hpp"

namespace {

std::optional<std::string_view> environment(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? std::optional<std::string_view>(value) : std::nullopt;
}

constexpr std::uint64_t kMebibyte = 1ULL << 20;
// After a stop signal, how long the server may take to end on its own.
constexpr std::chrono::seconds kStopGrace{5};

std::filesystem::path dataDir(const sorterra::CommandLine& command_line) {
  return command_line.data_dir.value_or(sorterra::defaultDataDir());
}

orvalen::Result<sorterra::TokenConfig> loadTokens(const sorterra::CommandLine& command_line) {
  return sorterra::loadTokens(environment("SORTERRA_TOKENS"), ".env.sorterra",
                              dataDir(command_line));
}

sorterra::BackendSettings settingsFrom(const sorterra::CommandLine& command_line,
                                       const sorterra::TokenConfig& tokens) {
  sorterra::BackendSettings settings;
  settings.data_dir = dataDir(command_line);
  settings.tokens = tokens.tokens;
  settings.allowed_origins = sorterra::defaultAllowedOrigins();
  if (const auto extra = environment("SORTERRA_ALLOWED_ORIGINS")) {
    for (auto& origin : sorterra::splitCommaList(*extra)) {
      settings.allowed_origins.push_back(std::move(origin));
    }
  }
  if (const auto hosts = environment("SORTERRA_ALLOWED_HOSTS")) {
    settings.allowed_hosts = sorterra::splitCommaList(*hosts);
  }
  if (command_line.max_upload_mib)
    settings.max_upload_bytes = *command_line.max_upload_mib * kMebibyte;
  if (command_line.memory_mib) settings.jobs.memory_budget = *command_line.memory_mib * kMebibyte;
  if (command_line.file_memory_mib) {
    settings.jobs.job_memory = *command_line.file_memory_mib * kMebibyte;
  }
  // One file takes at most what all of them may: only the default of one is lowered.
  if (!command_line.file_memory_mib) {
    settings.jobs.job_memory = std::min(settings.jobs.job_memory, settings.jobs.memory_budget);
  }
  return settings;
}

void announceTokens(const sorterra::TokenConfig& tokens, const std::filesystem::path& data_dir) {
  const std::string file = (data_dir / sorterra::kTokenFileName).string();
  switch (tokens.source) {
    case sorterra::TokenSource::kCreated:
      std::cout << "Kein Token konfiguriert (SORTERRA_TOKENS oder .env.sorterra): Ein neuer "
                   "Zugangstoken liegt in "
                << file << " (nur für dich lesbar; sorterra-dev --show-token zeigt ihn)."
                << std::endl;
      break;
    case sorterra::TokenSource::kStored:
      std::cout << "Kein Token konfiguriert (SORTERRA_TOKENS oder .env.sorterra): Es gilt der "
                   "Zugangstoken aus "
                << file << " (sorterra-dev --show-token zeigt ihn)." << std::endl;
      break;
    case sorterra::TokenSource::kEnvironment:
    case sorterra::TokenSource::kEnvFile:
      std::cout << tokens.tokens.size() << " Token(s) konfiguriert." << std::endl;
      break;
  }
}

int fail(const std::string& message) {
  std::cerr << "Fehler: " << message << "\n";
  return 1;
}

int serve(const sorterra::CommandLine& command_line) {
  const auto loaded = loadTokens(command_line);
  if (!loaded) return fail(loaded.error());
  const sorterra::TokenConfig& tokens = loaded.value();
  const sorterra::BackendSettings settings = settingsFrom(command_line, tokens);
  if (settings.jobs.job_memory > settings.jobs.memory_budget) {
    std::cerr << "Fehler: --file-memory-mb darf nicht größer sein als --memory-mb ("
              << settings.jobs.memory_budget / kMebibyte << " MiB).\n";
    return 2;
  }

  // Signals are taken by one thread with sigwait; every other thread blocks them.
  sigset_t stop_signals;
  sigemptyset(&stop_signals);
  sigaddset(&stop_signals, SIGINT);
  sigaddset(&stop_signals, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &stop_signals, nullptr);
  signal(SIGPIPE, SIG_IGN);

  const auto opened = sorterra::BackendServer::open(settings);
  if (!opened) return fail(opened.error());
  sorterra::BackendServer& server = *opened.value();
  const auto port = server.bind(command_line.port);
  if (!port) {
    std::cerr << "Fehler: Port " << command_line.port
              << " auf 127.0.0.1 ist belegt oder nicht verfügbar.\n";
    return 1;
  }
  std::cout << "sorterra-dev " << SORTERRA_VERSION << " hört auf http://127.0.0.1:" << *port
            << " · Daten: " << settings.data_dir.string() << std::endl;
  announceTokens(tokens, settings.data_dir);

  std::atomic<bool> signalled{false};
  std::promise<void> finished;
  std::future<void> finished_signal = finished.get_future();
  std::thread watcher([&] {
    int received = 0;
    sigwait(&stop_signals, &received);
    signalled = true;
    const auto give_up = std::chrono::steady_clock::now() + kStopGrace;
    // A signal right after start can come before the server runs; repeat until it ends.
    do {
      server.stop();
      if (std::chrono::steady_clock::now() >= give_up) {
        // The kernel stops the workers with the process.
        std::cout << "sorterra-dev beendet, ohne auf laufende Anfragen zu warten." << std::endl;
        std::_Exit(0);
      }
    } while (finished_signal.wait_for(std::chrono::milliseconds(100)) != std::future_status::ready);
  });
  server.run();
  finished.set_value();
  // Wakes the watcher when the server ended on its own.
  if (!signalled) pthread_kill(watcher.native_handle(), SIGTERM);
  watcher.join();
  std::cout << "sorterra-dev beendet." << std::endl;
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1 && std::string_view(argv[1]) == sorterra::kWorkerOption) {
    return sorterra::runPreviewWorker(std::vector<std::string>(argv + 2, argv + argc));
  }
  const auto parsed = sorterra::parseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
  if (!parsed) {
    std::cerr << "Fehler: " << parsed.error() << "\n\n" << sorterra::kUsage;
    return 2;
  }
  const sorterra::CommandLine& command_line = parsed.value();
  if (command_line.help) {
    std::cout << sorterra::kUsage;
    return 0;
  }
  // Whatever this process creates (the knowledge base, uploads, the token) is the user's alone.
  ::umask(077);
  if (command_line.show_token) {
    // Asked for on purpose (make run shows it for the sign-in); never printed otherwise.
    const auto loaded = loadTokens(command_line);
    if (!loaded) return fail(loaded.error());
    std::cout << loaded.value().tokens.front() << std::endl;
    return 0;
  }
  return serve(command_line);
}
