/*
 * Builds the table that leads the page's download calls to one shared SavedDownloads. Beginning a
 * download and opening the folder are answered at once, as they touch little more than a map or
 * the opener. Append, finish and cancel run on the saver's worker, because decoding and writing
 * can take long.
 */
#include "downloads/download_commands.hpp"

#include <cstdint>
#include <string>

#include "core/command_args.hpp"

namespace orvalen {
namespace {

// The result is dereferenced untested, so this serves just the commands that declare `download` as
// a required whole number.
std::uint64_t downloadOf(const Json& args) {
  // The router has checked it is a whole number.
  return *wholeNumber(args.at("download"));
}

}  // namespace

std::vector<Command> downloadCommands(DownloadSaver& saver) {
  // The handlers copy this pointer; capturing the local by reference would leave them dangling
  // once the function returns.
  SavedDownloads* downloads = &saver.downloads();
  const auto download = required("download", ArgumentKind::WholeNumber);
  return {
      {"downloads:begin",
       {required("name", ArgumentKind::Text)},
       Grant::MainWindow,
       answerAtOnce([downloads](const Json& args) {
         return downloads->begin(args.at("name").get<std::string>());
       })},
      {"downloads:append",
       {download, required("bytes", ArgumentKind::Text)},
       Grant::MainWindow,
       answerOnWorker(saver.worker(),
                      [downloads](const Json& args) {
                        return downloads->append(downloadOf(args),
                                                 args.at("bytes").get<std::string>());
                      })},
      {"downloads:finish",
       {download},
       Grant::MainWindow,
       answerOnWorker(saver.worker(),
                      [downloads](const Json& args) { return downloads->finish(downloadOf(args)); })},
      {"downloads:cancel",
       {download},
       Grant::MainWindow,
       answerOnWorker(saver.worker(),
                      [downloads](const Json& args) { return downloads->cancel(downloadOf(args)); })},
      // On the window's thread: the desktop's opener is started from there.
      {"downloads:open_folder",
       {},
       Grant::MainWindow,
       answerAtOnce([downloads](const Json&) { return downloads->openFolder(); })},
  };
}

}  // namespace orvalen
