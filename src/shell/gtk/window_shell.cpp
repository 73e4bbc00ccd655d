// The GTK implementation of the shell interface.
#include <gio/gio.h>

#include <algorithm>
#include <cctype>

#include "opener/pdf_page_arguments.hpp"
#include "platform/child_process.hpp"

#include "shell/gtk/application_control.hpp"
#include "shell/gtk/gobject_ptr.hpp"
#include "shell/gtk/web_view_host.hpp"
#include "shell/window_shell.hpp"

namespace orvalen {

// Ties the shared shell template to the GTK control type and to the function that runs the window.
std::unique_ptr<WindowShell> makeWindowShell(const ServiceRegistry& services,
                                             const ShellOptions& options) {
  return std::make_unique<PlatformWindowShell<gtk::GtkApplicationControl, &gtk::runWebViewWindow>>(
      services, options);
}

Status openWithDesktop(const std::string& address) {
  // GLib sets the error when the launch fails, and the caller then owns it; the wrapper frees it
  // on return.
  GError* raw = nullptr;
  if (!g_app_info_launch_default_for_uri(address.c_str(), nullptr, &raw)) {
    gtk::GErrorPtr error(raw);
    return Failure{ErrorKind::Unavailable, error->message};
  }
  return success();
}

namespace {

// Compares without regard to case, so "Report.PDF" counts. The lambda takes unsigned char because
// tolower is undefined for negative values other than EOF.
bool isPdf(const std::filesystem::path& file) {
  std::string extension = file.extension().string();
  std::transform(extension.begin(), extension.end(), extension.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return extension == ".pdf";
}

// The default PDF viewer started at the page, when it is one that takes a page.
bool openPdfAtPage(const std::filesystem::path& file, const std::string& uri, std::uint64_t page) {
  gtk::GObjectPtr<GAppInfo> viewer(g_app_info_get_default_for_type("application/pdf", FALSE));
  if (!viewer) return false;
  const char* program = g_app_info_get_executable(viewer.get());
  if (program == nullptr) return false;
  const auto arguments = pdfPageArguments(program, file.string(), uri, page);
  // False covers both a viewer without known page arguments and a failed start, so the caller can
  // fall back to the ordinary launch.
  return arguments && ChildProcess::spawn(program, *arguments).ok();
}

}  // namespace

Status openFileWithDesktop(const std::filesystem::path& file, std::optional<std::uint64_t> page) {
  gtk::GObjectPtr<GFile> location(g_file_new_for_path(file.c_str()));
  gtk::GCharPtr uri(g_file_get_uri(location.get()));
  // The page is a wish, not a condition: a text file with page 3, or a PDF whose viewer could not
  // be started there, opens below without it.
  if (page && isPdf(file) && openPdfAtPage(file, uri.get(), *page)) return success();
  GError* raw = nullptr;
  if (!g_app_info_launch_default_for_uri(uri.get(), nullptr, &raw)) {
    gtk::GErrorPtr error(raw);
    return Failure{ErrorKind::Unavailable, error->message};
  }
  return success();
}

}  // namespace orvalen
