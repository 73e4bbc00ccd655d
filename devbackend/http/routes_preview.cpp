// POST /preview/stream: upload a file, receive its proposed units as an event stream.
#include <memory>

#include "http/event_stream.hpp"
#include "http/routes.hpp"
#include "preview/preview_job.hpp"
#include "preview/upload.hpp"

namespace sorterra {

void addPreviewRoutes(httplib::Server& server, BackendContext& context) {
  server.Post(
      "/preview/stream", [&context](const httplib::Request& request, httplib::Response& response,
                                    const httplib::ContentReader& reader) {
        auto job = std::make_shared<PreviewJob>(receiveUpload(request, reader, context.upload_dir),
                                                context.store, context.extract_limits);
        prepareEventStream(response);
        response.set_chunked_content_provider(
            kEventStreamType, [job](std::size_t, httplib::DataSink& sink) {
              return runStreamStep(sink, [&] { return job->advance(sink); });
            });
      });
}

}  // namespace sorterra
