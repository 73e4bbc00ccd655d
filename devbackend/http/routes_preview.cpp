// POST /preview/stream: upload a file, receive its proposed units as an event stream.
#include <memory>

#include "http/event_stream.hpp"
#include "http/failure_answer.hpp"
#include "http/routes.hpp"
#include "preview/preview_relay.hpp"
#include "preview/upload.hpp"

namespace sorterra {

void addPreviewRoutes(httplib::Server& server, BackendContext& context) {
  server.Post("/preview/stream",
              answering([&context](const httplib::Request& request, httplib::Response& response,
                                   const httplib::ContentReader& reader) -> orvalen::Status {
                // Before the body is read: a full line would only make it wait to be refused.
                if (!context.budget.lineHasRoom()) return previewLineFull(context.jobs.max_waiting);
                std::shared_ptr<PreviewRelay> relay = ORVALEN_TRY(PreviewRelay::start(
                    ORVALEN_TRY(receiveUpload(request, reader, context.upload_dir)), context));
                prepareEventStream(response);
                response.set_chunked_content_provider(
                    kEventStreamType, [relay](std::size_t, httplib::DataSink& sink) {
                      return runStreamStep(sink, [&] { return relay->advance(sink); });
                    });
                return orvalen::success();
              }));
}

}  // namespace sorterra
