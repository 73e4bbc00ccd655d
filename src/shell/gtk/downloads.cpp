/*
 * Routes downloads into one folder: the context's start signal attaches a handler to the new
 * download, and that handler creates the folder, picks a free name and sets the destination.
 */
#include "shell/gtk/downloads.hpp"

#include <cstdlib>
#include <system_error>

#include "shell/download_names.hpp"

namespace orvalen::gtk {

std::filesystem::path downloadFolder() {
  // An empty variable counts as unset.
  if (const char* configured = std::getenv("XDG_DOWNLOAD_DIR"); configured && *configured) {
    return configured;
  }
  const char* home = g_get_home_dir();
  // GLib may return null or the home folder itself when no download folder is set up; both lead to
  // ~/Downloads.
  if (const char* desktop = g_get_user_special_dir(G_USER_DIRECTORY_DOWNLOAD);
      desktop != nullptr && std::filesystem::path(desktop) != std::filesystem::path(home)) {
    return desktop;
  }
  return std::filesystem::path(home) / "Downloads";
}

namespace {

gboolean decideDestination(WebKitDownload* download, const gchar* suggested, gpointer) {
  const std::filesystem::path folder = downloadFolder();
  std::error_code ignored;
  std::filesystem::create_directories(folder, ignored);
  const std::filesystem::path target =
      freeDownloadPath(folder, safeDownloadName(suggested != nullptr ? suggested : ""),
                       [](const std::filesystem::path& p) {
                         // The error_code overload keeps an exception from passing through
                         // WebKit's C code; a failed check counts as a free name.
                         std::error_code error;
                         return std::filesystem::exists(p, error);
                       });
  // If the name is taken between the check and the write, the existing file is not replaced.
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
