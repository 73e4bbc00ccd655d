#pragma once

#include <string>
#include <vector>

namespace orvalen {

// Where Windows looks for a program given without a directory, in order: the host
// executable's directory, the system directories, then each directory of PATH. The
// working directory is deliberately not among them, so a file planted there is never
// started. ".exe" is added to a name without an extension. Header-only so that the
// Linux build tests what only the Windows build uses.
inline std::vector<std::string> windowsProgramCandidates(
    const std::string& program, const std::string& executableDirectory,
    const std::vector<std::string>& systemDirectories, const std::string& pathVariable) {
  const auto nameStart = program.find_last_of("\\/:");
  const std::string name = program.substr(nameStart == std::string::npos ? 0 : nameStart + 1);
  const std::string file = name.find('.') == std::string::npos ? program + ".exe" : program;
  if (nameStart != std::string::npos) return {file};

  std::vector<std::string> candidates;
  const auto addIn = [&](const std::string& directory) {
    if (directory.empty()) return;
    const char last = directory.back();
    candidates.push_back(last == '\\' || last == '/' ? directory + file : directory + '\\' + file);
  };
  addIn(executableDirectory);
  for (const std::string& directory : systemDirectories) addIn(directory);

  // PATH entries are separated by ";"; an entry in quotes may contain one.
  std::string entry;
  bool quoted = false;
  for (const char c : pathVariable) {
    if (c == '"') {
      quoted = !quoted;
    } else if (c == ';' && !quoted) {
      addIn(entry);
      entry.clear();
    } else {
      entry += c;
    }
  }
  addIn(entry);
  return candidates;
}

}  // namespace orvalen
