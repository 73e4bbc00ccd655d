/*
 * Turns the argument list into a CommandLine in one pass from left to right, stopping at the first
 * argument it cannot accept. An option's value comes from the text after "=" or else from the next
 * argument, and the two number parsers turn it into a checked number or nothing. Refusals go
 * through one lambda that looks at what has been read so far.
 */
#include "app/command_line.hpp"

#include <charconv>

namespace sorterra {
namespace {

std::optional<int> parsePort(const std::string& text) {
  int port = -1;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), port);
  // The whole text must be the number: "80x" stops early and is refused, as is empty text. Port 0
  // passes.
  if (error != std::errc() || end != text.data() + text.size() || port < 0 || port > 65535) {
    return std::nullopt;
  }
  return port;
}

std::optional<std::uint64_t> parseMebibytes(const std::string& text) {
  std::uint64_t value = 0;
  // Being unsigned, the parse itself refuses a minus sign.
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // Up to a petabyte: beyond that, bytes would no longer fit in 64 bits.
  if (error != std::errc() || end != text.data() + text.size() || value == 0 ||
      value > (std::uint64_t{1} << 30)) {
    return std::nullopt;
  }
  return value;
}

}  // namespace

orvalen::Result<CommandLine> parseCommandLine(const std::vector<std::string>& args) {
  CommandLine result;
  // Help asked for before a wrong argument is still what is shown.
  const auto refuse = [&result](std::string why) -> orvalen::Result<CommandLine> {
    // So "--help --bogus" succeeds, while "--bogus --help" fails before help is seen.
    if (result.help) return result;
    return orvalen::Result<CommandLine>::failure(orvalen::ErrorKind::InvalidArgument,
                                                 std::move(why));
  };

  for (std::size_t i = 0; i < args.size(); ++i) {
    std::string option = args[i];
    std::optional<std::string> value;
    if (const auto equals = option.find('=');
        option.starts_with("--") && equals != std::string::npos) {
      // Only the first "=" splits: "--data=a=b" gives "a=b". "--port=" gives an empty value, which
      // still counts as given, so the next argument is not consumed.
      value = option.substr(equals + 1);
      option.resize(equals);
    }
    if (option == "--help" || option == "-h") {
      result.help = true;
      continue;
    }
    if (option == "--show-token" && !value) {
      result.show_token = true;
      continue;
    }
    if (option != "--port" && option != "--data" && option != "--max-upload-mb" &&
        option != "--memory-mb" && option != "--file-memory-mb") {
      return refuse("Unbekannte Option: " + option);
    }
    if (!value) {
      if (i + 1 >= args.size()) return refuse(option + " braucht einen Wert.");
      // Taken whatever it looks like: in "--port --help" the second word is the port's value and
      // is refused.
      value = args[++i];
    }
    if (option == "--port") {
      const auto port = parsePort(*value);
      if (!port) return refuse("--port braucht eine Zahl von 0 bis 65535.");
      result.port = *port;
    } else if (option == "--max-upload-mb" || option == "--memory-mb" ||
               option == "--file-memory-mb") {
      const auto mebibytes = parseMebibytes(*value);
      if (!mebibytes) return refuse(option + " braucht eine positive ganze Zahl (MiB).");
      (option == "--max-upload-mb" ? result.max_upload_mib
       : option == "--memory-mb"   ? result.memory_mib
                                   : result.file_memory_mib) = mebibytes;
    } else {
      if (value->empty()) return refuse("--data braucht ein Verzeichnis.");
      result.data_dir = *value;
    }
  }
  // Checked after the loop so that the options may come in either order; equal values pass.
  if (result.memory_mib && result.file_memory_mib && *result.file_memory_mib > *result.memory_mib) {
    return refuse("--file-memory-mb darf nicht größer sein als --memory-mb.");
  }
  return result;
}

}  // namespace sorterra
