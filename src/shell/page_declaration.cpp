#include "shell/page_declaration.hpp"

#include "core/json.hpp"
#include "core/program_fault.hpp"

namespace orvalen {
namespace {

constexpr std::string_view kCommandsPlaceholder = "[] /* granted commands */";

std::string_view typeScriptType(ArgumentKind kind) {
  switch (kind) {
    case ArgumentKind::Text:
      return "string";
    case ArgumentKind::WholeNumber:
    case ArgumentKind::Integer:
    case ArgumentKind::Port:
      return "number";
    case ArgumentKind::Flag:
      return "boolean";
    case ArgumentKind::Object:
      return "Record<string, unknown>";
    case ArgumentKind::List:
      return "unknown[]";
    case ArgumentKind::Channel:
      return "HostChannel";
    case ArgumentKind::AnyValue:
      break;
  }
  return "unknown";
}

bool callableByPage(const Command& command) {
  return command.grant != Grant::Nobody;
}

}  // namespace

std::string pageCommandDeclaration(const CommandTable& commands) {
  std::string text =
      "// Generated from the host's command table; do not edit: `make commands` writes it\n"
      "// anew, and the host's tests fail while it differs.\n"
      "import type { HostChannel } from \"./bridge\";\n"
      "\n"
      "export interface HostCommandArguments {\n";
  for (const Command& command : commands.commands()) {
    if (!callableByPage(command)) continue;
    text += "  \"" + command.name + "\": ";
    if (command.arguments.empty()) {
      text += "Record<string, never>;\n";
      continue;
    }
    text += "{";
    for (const Argument& argument : command.arguments) {
      text += " " + argument.name + (argument.required ? ": " : "?: ");
      text += typeScriptType(argument.kind);
      if (!argument.required && argument.kind != ArgumentKind::AnyValue) text += " | null";
      text += ";";
    }
    text += " };\n";
  }
  text +=
      "}\n"
      "\n"
      "export type HostCommandName = keyof HostCommandArguments;\n";
  return text;
}

std::string serviceApiScript(const CommandTable& commands, std::string_view scriptTemplate) {
  Json granted = Json::array();
  for (const Command& command : commands.commands()) {
    if (command.grant != Grant::MainWindow) continue;
    Json channels = Json::array();
    for (const Argument& argument : command.arguments) {
      if (argument.kind == ArgumentKind::Channel) channels.push_back(argument.name);
    }
    granted.push_back(Json::array({command.name, channels}));
  }
  std::string script(scriptTemplate);
  const auto at = script.find(kCommandsPlaceholder);
  if (at == std::string::npos) {
    stopOnProgramFault("the service object's script has no place for the commands");
  }
  script.replace(at, kCommandsPlaceholder.size(), granted.dump());
  return script;
}

}  // namespace orvalen
