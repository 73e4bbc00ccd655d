// The GTK implementation of the shell interface.
#include <gio/gio.h>

#include "shell/gtk/application_control.hpp"
#include "shell/gtk/gobject_ptr.hpp"
#include "shell/gtk/web_view_host.hpp"
#include "shell/window_shell.hpp"

namespace orvalen {

std::unique_ptr<WindowShell> makeWindowShell(const ServiceRegistry& services,
                                             const ShellOptions& options) {
  return std::make_unique<PlatformWindowShell<gtk::GtkApplicationControl, &gtk::runWebViewWindow>>(
      services, options);
}

Status openWithDesktop(const std::string& address) {
  GError* raw = nullptr;
  if (!g_app_info_launch_default_for_uri(address.c_str(), nullptr, &raw)) {
    gtk::GErrorPtr error(raw);
    return Failure{ErrorKind::Unavailable, error->message};
  }
  return success();
}

}  // namespace orvalen
