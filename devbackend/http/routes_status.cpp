// GET /health (no token) and GET /diagnostics.
#include "extract/tool_text.hpp"
#include "http/request_input.hpp"
#include "http/routes.hpp"
#include "sys/port_probe.hpp"

namespace sorterra {
namespace {

constexpr std::uint16_t kOllamaPort = 11434;
// Bounds how long the port probe may hold up a /diagnostics answer.
constexpr std::chrono::milliseconds kOllamaProbeTimeout{300};

}  // namespace

void addStatusRoutes(httplib::Server& server, BackendContext& context) {
  server.Get("/health", [&context](const httplib::Request&, httplib::Response& response) {
    // Gives the number of configured tokens, not the tokens themselves, since this route answers
    // without one.
    replyJson(response, {{"app", kAppName},
                         {"version", SORTERRA_VERSION},
                         {"sink_kind", kSinkKind},
                         {"tokens_configured", context.tokens.count()}});
  });

  server.Get("/diagnostics", [&context](const httplib::Request&, httplib::Response& response) {
    // Asked once, so that tesseract_ok and ocr_backend cannot contradict each other within one
    // answer.
    const bool tesseract = tesseractAvailable();
    // "backend" is a constant: receiving this answer already shows that the server runs. ollama_ok
    // only says that the port accepts a connection, not that a model is usable.
    replyJson(response, {{"backend", true},
                         {"ollama_ok", loopbackPortAccepts(kOllamaPort, kOllamaProbeTimeout)},
                         {"tesseract_ok", tesseract},
                         // sorterra-dev distils without language models, so it names none.
                         {"models", nlohmann::json::object()},
                         {"sink_kind", kSinkKind},
                         {"ocr_backend", tesseract ? "tesseract" : "keins"},
                         {"dragdrop_logins", context.tokens.count()}});
  });
}

}  // namespace sorterra
