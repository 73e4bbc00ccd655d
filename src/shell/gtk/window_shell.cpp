// The GTK implementation of the shell interface.
#include <gio/gio.h>

#include "shell/gtk/application_control.hpp"
#include "shell/gtk/gobject_ptr.hpp"
#include "shell/gtk/web_view_host.hpp"
#include "shell/window_shell.hpp"

namespace orvalen {
namespace {

class GtkWindowShell final : public WindowShell {
 public:
  GtkWindowShell(const ServiceRegistry& services, const ShellOptions& options)
      : control_(services, gtk::GtkApplicationControl::currentExecutable(options.executable),
                 options.arguments) {}

  void exit(int code) override { control_.exit(code); }
  void restart() override { control_.restart(); }
  Result<int> run(ShellBuilder& builder, const AppContext& app,
                  const ShellOptions& options) override {
    return gtk::runWebViewWindow(builder, app, options, control_);
  }

 private:
  gtk::GtkApplicationControl control_;
};

}  // namespace

std::unique_ptr<WindowShell> makeWindowShell(const ServiceRegistry& services,
                                             const ShellOptions& options) {
  return std::make_unique<GtkWindowShell>(services, options);
}

Status openWithDesktop(const std::string& address) {
  GError* raw = nullptr;
  if (!g_app_info_launch_default_for_uri(address.c_str(), nullptr, &raw)) {
    gtk::GErrorPtr error(raw);
    return Failure{error->message};
  }
  return success();
}

}  // namespace orvalen
