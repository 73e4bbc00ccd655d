/*
 * Brings the application up: it reads the options, fills a ShellBuilder with services and host
 * commands, has the context built on a separate thread and then hands all of it to the GTK window
 * shell. The services are added before the context exists, and the shell runs last because it
 * needs both. Failures handled here print one line on standard error and return the fatal status;
 * otherwise the caller gets the number that the shell returned.
 */
#include "lib/start.hpp"

#include <gio/gio.h>

#include <cstdlib>
#include <exception>
#include <iostream>

#include "lib/app_context.hpp"
#include "lib/build_settings.hpp"
#include "platform/secret_store.hpp"
#include "platform/settings_folder.hpp"
#include "platform/thread.hpp"
#include "services/credential_service.hpp"
#include "services/external_opener.hpp"
#include "services/process_service.hpp"
#include "services/store_service.hpp"
#include "services/updater_service.hpp"
#include "shell/gtk/application_control.hpp"
#include "shell/gtk/gobject_ptr.hpp"
#include "shell/gtk/window_shell.hpp"
#include "shell/shell_builder.hpp"
#include "tunnel/tunnel_commands.hpp"

namespace orvalen {
namespace {

constexpr int kFatalStatus = 101;

Status openWithDesktop(const std::string& url) {
  GError* raw = nullptr;
  // GLib fills raw when this call returns FALSE. The owner below then frees the error, after
  // Status has copied its message.
  if (!g_app_info_launch_default_for_uri(url.c_str(), nullptr, &raw)) {
    gtk::GErrorPtr error(raw);
    return Status::failure(error->message);
  }
  return success();
}

// Returns the status as well as printing, so that a caller can report and leave in one return
// statement.
int fatal(const std::string& message) {
  std::cerr << message << std::endl;
  return kFatalStatus;
}

}  // namespace

int runApplication(int argc, char** argv) {
  const ShellOptions options = parseShellOptions(
      argc, argv, {std::getenv("ORVALEN_DEV"), std::getenv("ORVALEN_TEST_FOREIGN_PAGES")},
      build::kTestHooks);

  // 1. The window-shell builder with its defaults.
  ShellBuilder builder;
  // One control object serves the process service, the updater and the window shell, so it has to
  // exist before any of them.
  gtk::GtkApplicationControl control(
      builder.services(), gtk::GtkApplicationControl::currentExecutable(options.executable),
      options.arguments);

  // 2. Services, in this order: external opener, settings store, process, updater;
  // then the token credential.
  const Result<std::filesystem::path> settings = settingsFolder(kApplicationIdentifier);
  // StoreService below takes its path from this result. On a failed Result value() would throw
  // std::bad_variant_access, and no try block of this function covers that call.
  if (!settings) return fatal("error while running Orvalen Studio: " + settings.error());
  builder.addService(std::make_unique<ExternalOpener>(openWithDesktop));
  builder.addService(std::make_unique<StoreService>(settings.value()));
  builder.addService(std::make_unique<ProcessService>(control));
  builder.addService(std::make_unique<UpdaterService>(
      control, UpdaterSettings{.identity = {.currentVersion = build::kVersion,
                                            .appName = "Orvalen Studio",
                                            .os = "linux",
                                            .arch = "x86_64",
                                            .packageKind = "deb"},
                               .caFile = build::kUpdateCaFile,
                               .installCommand = build::kInstallCommand,
                               .forwardedArguments = options.arguments}));
  builder.addService(std::make_unique<CredentialService>(systemTokenStore()));

  // 3. and 4. The tunnel's shared state and the host's own commands.
  TunnelState& tunnel = builder.manage(std::make_shared<TunnelState>());
  registerTunnelCommands(builder.hostCommands(), tunnel);

  // 5. The application context, on a thread with a large stack.
  AppContext context;
  // Handlers are tried in order, so the specific one stays ahead of the general one to keep its
  // own message.
  try {
    context = buildOnLargeStack(options.development, shippedAssetTable());
  } catch (const ThreadCreationError&) {
    return fatal("unable to create thread with 8MiB stack");
  } catch (const std::exception& error) {
    return fatal(std::string("Orvalen Studio: the application context failed during creation: ") +
                 error.what());
  }

  // 6. and 7. Run the window shell; it returns only when the application ends.
  try {
    // The shell can fail through its Result or by throwing; both ways end with the same message
    // prefix and status.
    const Result<int> run = gtk::runWindowShell(builder, context, options, control);
    if (!run) return fatal("error while running Orvalen Studio: " + run.error());
    return run.value();
  } catch (const std::exception& error) {
    // A service that refuses its configuration, among others.
    return fatal(std::string("error while running Orvalen Studio: ") + error.what());
  }
}

}  // namespace orvalen
