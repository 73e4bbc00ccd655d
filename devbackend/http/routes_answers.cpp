// Searching and asking: POST /search and the streamed POST /ask/stream.
#include <thread>

#include "http/event_stream.hpp"
#include "http/failure_answer.hpp"
#include "http/request_input.hpp"
#include "http/routes.hpp"
#include "knowledge/answer.hpp"
#include "knowledge/ranking.hpp"
#include "text/blocks.hpp"

namespace sorterra {
namespace {

constexpr std::int64_t kDefaultSearchLimit = 20;
// A limit beyond this is refused with a 400, not lowered to it.
constexpr std::int64_t kMaxSearchLimit = 1000;
constexpr std::size_t kWordsPerPiece = 3;

// Sends the sources, then one answer piece per call of the content provider, so that
// every piece leaves as a chunk of its own.
class AnswerStream {
 public:
  // The answer is complete before streaming begins, so the pace only spreads out its sending.
  AnswerStream(Answer answer, std::chrono::milliseconds pace)
      : sources_(std::move(answer.sources)),
        pieces_(answerPieces(answer.text, kWordsPerPiece)),
        pace_(pace) {}

  // Sends at most one event per call and relies on being called again. With two pieces, the first
  // call sends the sources, the next two a piece each, and the fourth ends the stream; without
  // pieces the second call already ends it.
  bool advance(httplib::DataSink& sink) {
    if (!sources_sent_) {
      sources_sent_ = true;
      return sendEvent(sink, {{"type", "sources"}, {"sources", sources_}});
    }
    if (next_piece_ < pieces_.size()) {
      // Sleeps on the thread serving the connection, so a paced answer occupies it for about the
      // number of pieces times the pace.
      if (pace_.count() > 0) std::this_thread::sleep_for(pace_);
      return sendEvent(sink, {{"type", "token"}, {"text", pieces_[next_piece_++]}});
    }
    // Ends the chunked body properly; returning false instead would make httplib treat the
    // response as broken off.
    sink.done();
    return true;
  }

 private:
  std::vector<nlohmann::json> sources_;
  std::vector<std::string> pieces_;
  std::chrono::milliseconds pace_;
  bool sources_sent_ = false;
  std::size_t next_piece_ = 0;
};

}  // namespace

// Both handlers keep a reference to `context`, so it must outlive the server.
void addAnswerRoutes(httplib::Server& server, BackendContext& context) {
  server.Post("/search", answering([&context](const httplib::Request& request,
                                              httplib::Response& response) -> orvalen::Status {
                const nlohmann::json body = ORVALEN_TRY(jsonObjectBody(request));
                const std::string query = trimBlanks(ORVALEN_TRY(memberString(body, "q")));
                const auto limit = ORVALEN_TRY(
                    memberNumber(body, "limit", kDefaultSearchLimit, 1, kMaxSearchLimit));
                nlohmann::json hits = nlohmann::json::array();
                // A query of nothing but blanks is no error: it skips the store and is answered
                // with an empty array. An empty question to /ask/stream, in contrast, fails with a
                // 400.
                if (!query.empty()) {
                  for (auto& hit : rankUnits(query, ORVALEN_TRY(fromStore(context.store.all())),
                                             kSearchMinScore, static_cast<std::size_t>(limit))) {
                    hits.push_back({{"unit", std::move(hit.unit)}, {"score", hit.score}});
                  }
                }
                replyJson(response, hits);
                return orvalen::success();
              }));

  server.Post("/ask/stream", answering([&context](const httplib::Request& request,
                                                  httplib::Response& response) -> orvalen::Status {
                const std::string question = trimBlanks(
                    ORVALEN_TRY(memberString(ORVALEN_TRY(jsonObjectBody(request)), "question")));
                if (question.empty()) {
                  return orvalen::Status::failure(orvalen::ErrorKind::InvalidArgument,
                                                  "Die Frage ist leer.");
                }
                // The store is read and the answer composed before the stream is set up, so a
                // failure up to here still gets its own HTTP status; later ones can only be
                // reported as an event. The stream is shared because httplib calls the provider
                // after this handler has returned, and the std::function holding it must be
                // copyable.
                auto stream = std::make_shared<AnswerStream>(
                    composeAnswer(question, ORVALEN_TRY(fromStore(context.store.all()))),
                    context.answer_pace);
                prepareEventStream(response);
                response.set_chunked_content_provider(
                    kEventStreamType, [stream](std::size_t, httplib::DataSink& sink) {
                      return runStreamStep(sink, [&] { return stream->advance(sink); });
                    });
                return orvalen::success();
              }));
}

}  // namespace sorterra
