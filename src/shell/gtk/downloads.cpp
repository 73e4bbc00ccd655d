/*
 * Gives each download of a web context a destination in the download folder, or cancels it when
 * that folder can't be determined. One handler on the context attaches a second to every download
 * as it starts, and that one picks the path.
 */
#include "shell/gtk/downloads.hpp"

#include <system_error>

#include "downloads/download_names.hpp"
#include "platform/download_folder.hpp"

namespace orvalen::gtk {

namespace {

gboolean decideDestination(WebKitDownload* download, const gchar* suggested, gpointer) {
  const Result<std::filesystem::path> found = orvalen::downloadFolder();
  if (!found) {
    webkit_download_cancel(download);
    return TRUE;
  }
  const std::filesystem::path& folder = found.value();
  std::error_code ignored;
  std::filesystem::create_directories(folder, ignored);
  const std::filesystem::path target =
      freeDownloadPath(folder, safeDownloadName(suggested != nullptr ? suggested : ""),
                       [](const std::filesystem::path& p) {
                         // The error_code overload doesn't throw into GTK's C code; a failed check
                         // counts as a free name.
                         std::error_code error;
                         return std::filesystem::exists(p, error);
                       });
  // A file that appears between the check above and the write is not replaced.
  webkit_download_set_allow_overwrite(download, FALSE);
  webkit_download_set_destination(download, target.c_str());
  return TRUE;
}

}  // namespace

void saveDownloadsToDownloadFolder(WebKitWebContext* context) {
  g_signal_connect(context, "download-started",
                   G_CALLBACK(+[](WebKitWebContext*, WebKitDownload* download, gpointer) {
                     g_signal_connect(download, "decide-destination", G_CALLBACK(decideDestination),
                                      nullptr);
                   }),
                   nullptr);
}

}  // namespace orvalen::gtk
