// GET /health (no token) and GET /diagnostics.
#include "http/request_input.hpp"
#include "http/routes.hpp"

namespace sorterra {

// Neither handler goes through answering(), as neither has a failure to report: a missing tool is
// an ordinary value in the answer. `context` is held by reference and must outlive the server.
void addStatusRoutes(httplib::Server& server, BackendContext& context) {
  server.Get("/health", [&context](const httplib::Request&, httplib::Response& response) {
    replyJson(response, {{"app", kAppName},
                         {"version", SORTERRA_VERSION},
                         {"sink_kind", kSinkKind},
                         {"tokens_configured", context.tokens.count()}});
  });

  server.Get("/diagnostics", [&context](const httplib::Request&, httplib::Response& response) {
    // Taken once, so that tesseract_ok and ocr_backend agree even if the cache is renewed
    // meanwhile. The call may have to wait for a running check.
    const ToolStatus tools = context.diagnostics.current();
    replyJson(response, {{"backend", true},
                         {"ollama_ok", tools.ollama},
                         {"tesseract_ok", tools.tesseract},
                         // sorterra-dev distils without language models, so it names none.
                         {"models", nlohmann::json::object()},
                         {"sink_kind", kSinkKind},
                         {"ocr_backend", tools.tesseract ? "tesseract" : "keins"},
                         {"dragdrop_logins", context.tokens.count()}});
  });
}

}  // namespace sorterra
