// Saves review drafts again and again through the drafts service, one item per save as
// the page does, until it is killed. Usage: orvalen_drafts_writer DRAFTS_FILE
//
// It reports on standard output, one line per step, each line written at once:
//   "loaded N"  the number of the last save it found in the file (-1 for none),
//   "saving N"  before save N is handed to the service,
//   "saved N"   once the service answered that save N is on the disk.
// A failed call is reported as "failed <text>" and ends the program with status 1.
#include <cstdlib>
#include <string>

#include "drafts/drafts_commands.hpp"
#include "drafts_record.hpp"
#include "killed_writer/step_report.hpp"
#include "testing/command_calls.hpp"

namespace {

using orvalen::Json;
using orvalen::testing::reportStep;
namespace record = orvalen::drafts_crash;

Json call(const std::vector<orvalen::Command>& commands, const std::string& name, Json args) {
  args["backend"] = record::kBackend;
  args["account"] = record::kAccount;
  const orvalen::Result<Json> result = orvalen::testing::callCommand(commands, name, args);
  if (!result.ok()) {
    reportStep("failed " + result.error());
    std::_Exit(1);
  }
  return result.value();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    reportStep("failed usage: orvalen_drafts_writer DRAFTS_FILE");
    return 1;
  }
  orvalen::DraftsService service{std::filesystem::path(argv[1]), ""};
  const auto commands = orvalen::draftsCommands(service);
  long n = -1;
  for (Json args = Json::object();;) {
    const Json page = call(commands, "load_drafts", args);
    for (const Json& entry : page.at("drafts")) {
      n = std::max(n, entry.at("draft").value("nummer", -1L));
    }
    if (page.at("next").is_null()) break;
    args["after"] = page.at("next");
  }
  reportStep("loaded " + std::to_string(n));
  for (;;) {
    ++n;
    reportStep("saving " + std::to_string(n));
    call(commands, "save_drafts",
         {{"changes",
           Json::array({{{"id", record::slotId(n)}, {"draft", record::draftRecord(n)}}})}});
    reportStep("saved " + std::to_string(n));
  }
}
