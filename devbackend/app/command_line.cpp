#include "app/command_line.hpp"

#include <charconv>

namespace sorterra {
namespace {

std::optional<int> parsePort(const std::string& text) {
  int port = -1;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), port);
  if (error != std::errc() || end != text.data() + text.size() || port < 0 || port > 65535) {
    return std::nullopt;
  }
  return port;
}

std::optional<std::uint64_t> parseMebibytes(const std::string& text) {
  std::uint64_t value = 0;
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
    if (option == "--show-token" && !value) {
      result.show_token = true;
      continue;
    }
    if (option != "--port" && option != "--data" && option != "--max-upload-mb" &&
        option != "--memory-mb" && option != "--file-memory-mb") {
      result.error = "Unbekannte Option: " + option;
      return result;
    }
    if (!value) {
      if (i + 1 >= args.size()) {
        result.error = option + " braucht einen Wert.";
        return result;
      }
      value = args[++i];
    }
    if (option == "--port") {
      const auto port = parsePort(*value);
      if (!port) {
        result.error = "--port braucht eine Zahl von 0 bis 65535.";
        return result;
      }
      result.port = *port;
    } else if (option == "--max-upload-mb" || option == "--memory-mb" ||
               option == "--file-memory-mb") {
      const auto mebibytes = parseMebibytes(*value);
      if (!mebibytes) {
        result.error = option + " braucht eine positive ganze Zahl (MiB).";
        return result;
      }
      (option == "--max-upload-mb" ? result.max_upload_mib
       : option == "--memory-mb"   ? result.memory_mib
                                   : result.file_memory_mib) = mebibytes;
    } else {
      if (value->empty()) {
        result.error = "--data braucht ein Verzeichnis.";
        return result;
      }
      result.data_dir = *value;
    }
  }
  if (result.memory_mib && result.file_memory_mib && *result.file_memory_mib > *result.memory_mib) {
    result.error = "--file-memory-mb darf nicht größer sein als --memory-mb.";
  }
  return result;
}

}  // namespace sorterra
