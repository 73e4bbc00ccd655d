#include "app/start.hpp"

#include <chrono>
#include <cstdlib>
#include <iostream>
#include <optional>
#include <string>

#include "app/application_commands.hpp"
#include "app/application_config.hpp"
#include "app/build_settings.hpp"
#include "app/context_builder.hpp"
#include "app/copy_identity.hpp"
#include "app/first_view_hint.hpp"
#include "app/kept_zoom.hpp"
#include "platform/core_dumps.hpp"
#include "platform/data_folder.hpp"
#include "platform/download_folder.hpp"
#include "platform/secret_store.hpp"
#include "platform/settings_folder.hpp"
#include "settings/settings_store_file.hpp"
#include "shell/shell_builder.hpp"
#include "shell/window_shell.hpp"

namespace orvalen {
namespace {

constexpr int kFatalStatus = 101;

int fatal(const std::string& message) {
  std::cerr << message << std::endl;
  return kFatalStatus;
}

}  // namespace

int runApplication(int argc, char** argv) {
  // First, before the token can be in memory: no crash dump will carry it, nor the web
  // and network processes' dumps. Should it fail, the program still runs, and says so.
  if (const Status off = turnOffCoreDumps(); !off) std::cerr << off.error() << std::endl;

  const ShellOptions options =
      parseShellOptions(argc, argv,
                        {std::getenv("ORVALEN_DEV"), std::getenv("ORVALEN_TEST_FOREIGN_PAGES"),
                         std::getenv("ORVALEN_TEST_CONSOLE")},
                        build::kTestHooks);

  // 1. The window-shell builder with its defaults, and this platform's window shell.
  ShellBuilder builder;
  const std::unique_ptr<WindowShell> shell = makeWindowShell(builder.services(), options);

  // 2. Services, in this order: external opener, settings store, updater; then the
  // token credential. (The process commands need no service of their own.)
  const Result<std::filesystem::path> settings = settingsFolder(kApplicationIdentifier);
  if (!settings) return fatal("error while running Orvalen Studio: " + settings.error());
  auto& opener =
      builder.addService(std::make_unique<ExternalOpener>(openWithDesktop, openFileWithDesktop));
  auto& store = builder.addService(std::make_unique<StoreService>(settings.value()));
  auto& updater = builder.addService(std::make_unique<UpdaterService>(
      *shell, UpdaterSettings{.identity = copyIdentity(build::kVersion),
                              .caFile = build::kUpdateCaFile,
                              .installCommand = build::kInstallCommand,
                              .forwardedArguments = options.arguments}));
  auto& credential = builder.addService(std::make_unique<CredentialService>(systemTokenStore()));
  // The credential store may take a while to answer: it is asked now, while the window
  // is built, for the first view and the page's first read.
  credential.readAhead();
  builder.keepZoom(zoomKeptIn(store, "studio.json"));

  // 3. and 4. The tunnel's shared state; then every command: the services', the
  // process control's and the host's own.
  // The review drafts and the conversations live in the user's data folder; without
  // one the program still runs, and only keeping them fails.
  TunnelState& tunnel = builder.manage(std::make_shared<TunnelState>());
  const Result<std::filesystem::path> data = dataFolder(kApplicationIdentifier);
  DraftsService& drafts = builder.manage(
      std::make_shared<DraftsService>(data ? data.value() / "drafts.json" : std::filesystem::path(),
                                      data ? std::string() : data.error()));
  ConversationFile& conversations = builder.manage(std::make_shared<ConversationFile>(
      data ? data.value() / "conversations.json" : std::filesystem::path(),
      data ? std::string() : data.error()));
  DownloadSaver& downloads =
      builder.manage(std::make_shared<DownloadSaver>(downloadFolder, openWithDesktop));
  // The ingested files and the watched folders beside the drafts; the window hands
  // files to the page for them.
  const auto pageFiles = std::make_shared<PageFiles>();
  builder.manage(pageFiles);
  auto& sources = builder.addService(std::make_unique<SourceService>(SourceService::Settings{
      .file = data ? data.value() / "sources.json" : std::filesystem::path(),
      .pageFiles = pageFiles,
      .openFile = [&opener](const std::filesystem::path& file, std::optional<std::uint64_t> page) {
        return opener.openFile(file, page);
      }}));
  addApplicationCommands(builder.commands(), {.opener = opener,
                                              .store = store,
                                              .application = *shell,
                                              .updater = updater,
                                              .credential = credential,
                                              .tunnel = tunnel,
                                              .sources = sources,
                                              .drafts = drafts,
                                              .conversations = conversations,
                                              .downloads = downloads});

  // 5. The application context, on a thread with a large stack.
  Result<AppContext> built =
      buildOnLargeStack(options.development, shippedAssetTable(), builder.commands());
  if (!built && built.kind() == ErrorKind::Unavailable) {
    return fatal("unable to create thread with 8MiB stack");
  }
  if (!built) {
    return fatal("Orvalen Studio: the application context failed during creation: " +
                 built.error());
  }
  AppContext context = std::move(built).value();

  // The first view follows the page's own settings file and whether a token is stored;
  // a file that cannot be read tells nothing, and the page says why when it asks for
  // it. A credential store slower than the window does not hold it up for long: the
  // page's script then decides alone.
  Result<Json> stored = readStoreFile(settings.value() / "studio.json");
  context.firstViewHint = [&credential,
                           studio = stored ? std::move(stored).value() : Json::object()] {
    constexpr std::chrono::milliseconds kPatience{50};
    return firstViewHint(studio, credential.tokenStored(kPatience));
  };

  // 6. and 7. Run the window shell; it returns only when the application ends. A
  // service that refuses its configuration ends it here too.
  const Result<int> run = shell->run(builder, context, options);
  if (!run) return fatal("error while running Orvalen Studio: " + run.error());
  return run.value();
}

}  // namespace orvalen
