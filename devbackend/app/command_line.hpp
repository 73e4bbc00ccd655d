#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "core/result.hpp"

namespace sorterra {

inline constexpr int kDefaultPort = 8800;

struct CommandLine {
  int port = kDefaultPort;  // 0: any free port, printed at start
  std::optional<std::filesystem::path> data_dir;
  std::optional<std::uint64_t> max_upload_mib;
  std::optional<std::uint64_t> memory_mib;       // for reading all uploads at once
  std::optional<std::uint64_t> file_memory_mib;  // for reading one of them
  bool show_token = false;                       // print the token to sign in with, then end
  bool help = false;
};

// Reads "--port N", "--data DIR", "--max-upload-mb N", "--memory-mb N",
// "--file-memory-mb N" (also as "--port=N"), "--show-token" and "--help"; arguments
// that make no sense are refused (InvalidArgument) with a German reason.
orvalen::Result<CommandLine> parseCommandLine(const std::vector<std::string>& args);

inline constexpr const char* kUsage =
    "Aufruf: sorterra-dev [--port 8800] [--data VERZEICHNIS] [--max-upload-mb 4096]\n"
    "                    [--memory-mb 2048] [--file-memory-mb 1024]\n"
    "       sorterra-dev [--data VERZEICHNIS] --show-token\n"
    "\n"
    "Lokales Wissens-Backend auf 127.0.0.1 für Orvalen Studio.\n"
    "  --port N           Port (Standard 8800; 0 wählt einen freien Port)\n"
    "  --data DIR         Datenverzeichnis (Standard $XDG_DATA_HOME/sorterra-dev,\n"
    "                     sonst ~/.local/share/sorterra-dev, sonst ./.sorterra-data)\n"
    "  --max-upload-mb N  größter Upload in MiB (Standard 4096)\n"
    "  --memory-mb N      Arbeitsspeicher in MiB für das Auslesen aller Uploads\n"
    "                     zugleich (Standard 2048); weitere warten\n"
    "  --file-memory-mb N Arbeitsspeicher in MiB für das Auslesen einer Datei\n"
    "                     (Standard 1024, höchstens --memory-mb)\n"
    "  --show-token       zeigt den Token zum Anmelden und endet\n"
    "\n"
    "Tokens: SORTERRA_TOKENS=a,b in der Umgebung oder in .env.sorterra im\n"
    "Arbeitsverzeichnis; ohne beides ein zufälliger Token, der beim ersten Start\n"
    "in DIR/token entsteht (nur für dich lesbar).\n"
    "Weitere Host-Namen (etwa für eine SSH-Weiterleitung):\n"
    "SORTERRA_ALLOWED_HOSTS=127.0.0.1:18800,...\n";

}  // namespace sorterra
