/*
 * Builds the table that binds the page's source commands to a SourceService. An entry holds a
 * name, its argument declarations, the grant and a handler that converts the JSON arguments and
 * calls the service. Id lists pass through one shared check first, and a list that fails it is
 * answered at once without reaching the service. The handlers keep a reference to the service, so
 * it must outlive the returned commands.
 */
#include "sources/source_commands.hpp"

#include <string>
#include <utility>

#include "core/command_args.hpp"

namespace orvalen {
namespace {

// More units than one file version gives, ids longer than any backend makes: a list
// past these did not come from the page's own records.
constexpr std::size_t kMaxListItems = kMaxUnitsPerSourceFile;
// Compared with size(), so it counts bytes, not characters: 512 passes and 513 is refused.
constexpr std::size_t kMaxIdBytes = 512;

// The texts of a list argument, or the refusal that names it.
Result<std::vector<std::string>> textList(const Json& args, std::string_view name,
                                          std::string_view command) {
  // at() has no fallback for a missing name, so callers pass only arguments that the table below
  // declares as required.
  const Json& list = args.at(std::string(name));
  // The count is tested before anything is copied, so an oversized list costs no allocation here.
  if (list.size() > kMaxListItems) {
    return Result<std::vector<std::string>>::failure(
        ErrorKind::TooLarge,
        argumentRefusal(name, command, "at most " + std::to_string(kMaxListItems) + " items"));
  }
  std::vector<std::string> texts;
  texts.reserve(list.size());
  for (const Json& item : list) {
    // The type test comes first because get_ref throws on a value that is no string. One bad item
    // refuses the whole list: ["u1", ""] gives the refusal, not a list with just u1.
    if (!item.is_string() || item.get_ref<const std::string&>().empty() ||
        item.get_ref<const std::string&>().size() > kMaxIdBytes) {
      return Result<std::vector<std::string>>::failure(
          ErrorKind::InvalidArgument, argumentRefusal(name, command, "expected a list of ids"));
    }
    texts.push_back(item.get<std::string>());
  }
  return texts;
}

}  // namespace

std::vector<Command> sourceCommands(SourceService& sources) {
  const auto folder = required("folder", ArgumentKind::Text);
  return {
      {"sources:take_handed",
       {},
       Grant::MainWindow,
       [&sources](const Json&, const CallContext&, Responder respond) {
         sources.takeHanded(std::move(respond));
       }},
      {"sources:record_units",
       {required("source", ArgumentKind::Text), required("units", ArgumentKind::List)},
       Grant::MainWindow,
       [&sources](const Json& args, const CallContext&, Responder respond) {
         auto units = textList(args, "units", "record_units");
         if (!units) return respond(std::move(units).failed());
         sources.recordUnits(args.at("source").get<std::string>(), std::move(units).value(),
                             std::move(respond));
       }},
      {"sources:status",
       {required("units", ArgumentKind::List)},
       Grant::MainWindow,
       [&sources](const Json& args, const CallContext&, Responder respond) {
         auto units = textList(args, "units", "status");
         if (!units) return respond(std::move(units).failed());
         sources.status(std::move(units).value(), std::move(respond));
       }},
      {"sources:open",
       {required("unit", ArgumentKind::Text), optional("page", ArgumentKind::WholeNumber)},
       Grant::MainWindow,
       [&sources](const Json& args, const CallContext&, Responder respond) {
         // A page left out reads as null here and goes on as nullopt, so opening without a page
         // stays distinct from opening at a number.
         const Json& page = argumentOrNull(args, "page");
         sources.open(args.at("unit").get<std::string>(),
                      page.is_null() ? std::nullopt : wholeNumber(page), std::move(respond));
       }},
      {"sources:hand_over",
       {required("sources", ArgumentKind::List)},
       Grant::MainWindow,
       [&sources](const Json& args, const CallContext&, Responder respond) {
         auto ids = textList(args, "sources", "hand_over");
         if (!ids) return respond(std::move(ids).failed());
         sources.handOver(std::move(ids).value(), std::move(respond));
       }},
      {"sources:follow",
       {required("onEvent", ArgumentKind::Channel)},
       Grant::MainWindow,
       [&sources](const Json& args, const CallContext& caller, Responder respond) {
         // The result of follow is itself the answer, so the responder is called here instead of
         // being passed on. A caller without openChannel leads to a null channel, which follow has
         // to handle.
         respond(
             sources.follow(caller.openChannel ? caller.openChannel(args.at("onEvent")) : nullptr));
       }},
      {"sources:add_folder",
       {},
       Grant::MainWindow,
       [&sources](const Json&, const CallContext&, Responder respond) {
         sources.addFolder(std::move(respond));
       }},
      {"sources:remove_folder",
       {folder},
       Grant::MainWindow,
       [&sources](const Json& args, const CallContext&, Responder respond) {
         sources.removeFolder(args.at("folder").get<std::string>(), std::move(respond));
       }},
      {"sources:take_offers",
       {folder},
       Grant::MainWindow,
       [&sources](const Json& args, const CallContext&, Responder respond) {
         sources.takeOffers(args.at("folder").get<std::string>(), std::move(respond));
       }},
  };
}

}  // namespace orvalen
