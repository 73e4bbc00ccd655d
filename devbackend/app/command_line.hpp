#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace sorterra {

inline constexpr int kDefaultPort = 8800;

struct CommandLine {
  int port = kDefaultPort;  // 0: any free port, printed at start
  std::optional<std::filesystem::path> data_dir;
  bool help = false;
  std::optional<std::string> error;  // German, when the arguments make no sense
};

// Reads "--port N", "--data DIR" (also as "--port=N") and "--help".
CommandLine parseCommandLine(const std::vector<std::string>& args);

inline constexpr const char* kUsage =
    "Aufruf: sorterra-dev [--port 8800] [--data VERZEICHNIS]\n"
    "\n"
    "Lokales Wissens-Backend auf 127.0.0.1 für Orvalen Studio.\n"
    "  --port N     Port (Standard 8800; 0 wählt einen freien Port)\n"
    "  --data DIR   Datenverzeichnis (Standard $XDG_DATA_HOME/sorterra-dev,\n"
    "               sonst ~/.local/share/sorterra-dev, sonst ./.sorterra-data)\n"
    "\n"
    "Tokens: SORTERRA_TOKENS=a,b in der Umgebung oder in .env.sorterra im\n"
    "Arbeitsverzeichnis; ohne beides gilt der Standard-Token.\n";

}  // namespace sorterra
