// Saves studio.json again and again through the settings-store service, the way the
// page saves the connection record on every keystroke (store:set, then store:save),
// until it is killed. Usage: orvalen_settings_writer SETTINGS_FOLDER
//
// It reports on standard output, one line per step, each line written at once:
//   "loaded N"  the number of the record it found in the file (-1 for none),
//   "saving N"  before record N is set and saved,
//   "saved N"   once that save has completed.
// A failed call is reported as "failed <text>" and ends the program with status 1.
#include <cstdlib>
#include <future>
#include <string>

#include "crash_record.hpp"
#include "killed_writer/step_report.hpp"
#include "settings/store_commands.hpp"
#include "settings/store_service.hpp"
#include "testing/command_calls.hpp"

namespace {

using orvalen::Json;
using orvalen::testing::reportStep;

Json call(orvalen::StoreService& service, std::string_view command, const Json& args) {
  const orvalen::Result<Json> result = orvalen::testing::callCommand(
      orvalen::storeCommands(service), "store:" + std::string(command), args);
  if (!result.ok()) {
    reportStep("failed " + result.error());
    std::_Exit(1);
  }
  return result.value();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    reportStep("failed usage: orvalen_settings_writer SETTINGS_FOLDER");
    return 1;
  }
  orvalen::StoreService service{std::filesystem::path(argv[1])};
  const Json rid =
      call(service, "load", {{"path", "studio.json"}, {"options", {{"autoSave", true}}}});
  long n = orvalen::settings_crash::crashRecordNumber(
      call(service, "get", {{"rid", rid}, {"key", "connection"}}));
  reportStep("loaded " + std::to_string(n));
  for (;;) {
    ++n;
    reportStep("saving " + std::to_string(n));
    call(service, "set",
         {{"rid", rid}, {"key", "connection"}, {"value", orvalen::settings_crash::crashRecord(n)}});
    call(service, "save", {{"rid", rid}});
    reportStep("saved " + std::to_string(n));
  }
}
