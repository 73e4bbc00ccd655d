/*
 * Turns the argument list into a CommandLine in one pass from left to right. An option starting
 * with two dashes is split at its first equals sign, then matched against the flags and the
 * options that need a value. Numbers go through strict parsers that return nothing unless the
 * whole text is a number in range. The first mistake stores a German message and ends the pass, so
 * fields set by earlier arguments keep their values beside the error.
 */
#include "app/command_line.hpp"

#include <charconv>

namespace sorterra {
namespace {

std::optional<int> parsePort(const std::string& text) {
  int port = -1;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), port);
  // from_chars stops at the first character that is no digit, so only the check of the end refuses
  // "80x", which would otherwise pass as 80.
  if (error != std::errc() || end != text.data() + text.size() || port < 0 || port > 65535) {
    return std::nullopt;
  }
  return port;
}

std::optional<std::uint64_t> parseMebibytes(const std::string& text) {
  std::uint64_t value = 0;
  // For an unsigned type from_chars accepts no minus sign, so "-5" fails here instead of wrapping
  // round to a huge size.
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // Up to a petabyte: beyond that, bytes would no longer fit in 64 bits.
  if (error != std::errc() || end != text.data() + text.size() || value == 0 ||
      value > (std::uint64_t{1} << 30)) {
    return std::nullopt;
  }
  return value;
}

}  // namespace

CommandLine parseCommandLine(const std::vector<std::string>& args) {
  CommandLine result;
  for (std::size_t i = 0; i < args.size(); ++i) {
    std::string option = args[i];
    std::optional<std::string> value;
    if (const auto equals = option.find('=');
        option.starts_with("--") && equals != std::string::npos) {
      value = option.substr(equals + 1);
      option.resize(equals);
    }
    if (option == "--help" || option == "-h") {
      result.help = true;
      continue;
    }
    // With a value attached, as in "--show-token=ja", this is passed over and the option is
    // refused as unknown below.
    if (option == "--show-token" && !value) {
      result.show_token = true;
      continue;
    }
    if (option != "--port" && option != "--data" && option != "--max-upload-mb") {
      result.error = "Unbekannte Option: " + option;
      return result;
    }
    if (!value) {
      if (i + 1 >= args.size()) {
        result.error = option + " braucht einen Wert.";
        return result;
      }
      // Advancing i here keeps the loop from reading the value as an option of its own.
      value = args[++i];
    }
    if (option == "--port") {
      const auto port = parsePort(*value);
      if (!port) {
        result.error = "--port braucht eine Zahl von 0 bis 65535.";
        return result;
      }
      result.port = *port;
    } else if (option == "--max-upload-mb") {
      result.max_upload_mib = parseMebibytes(*value);
      if (!result.max_upload_mib) {
        result.error = "--max-upload-mb braucht eine positive ganze Zahl (MiB).";
        return result;
      }
    } else {
      if (value->empty()) {
        result.error = "--data braucht ein Verzeichnis.";
        return result;
      }
      result.data_dir = *value;
    }
  }
  return result;
}

}  // namespace sorterra
