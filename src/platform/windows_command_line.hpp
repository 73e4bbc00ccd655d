#pragma once

#include <string>
#include <vector>

namespace orvalen {

// Joins a program name and its arguments into one Windows command line that the
// Microsoft C runtime (and CommandLineToArgvW) splits back into the same list. Works on
// UTF-8: the characters that matter are all ASCII. Header-only so that the Linux build
// tests what only the Windows build uses.
//
// Arguments: one without white space or quotes goes as it is (its backslashes are
// literal there); any other is put in quotes, a quote inside becomes \" and the
// backslashes right before a quote, or before the closing quote, are doubled.
// The program name is read by different rules (no escapes at all), so it is only
// quoted; Windows file names cannot contain quotes.
inline std::string windowsCommandLine(const std::string& program,
                                      const std::vector<std::string>& args) {
  std::string line;
  if (program.empty() || program.find_first_of(" \t") != std::string::npos) {
    line += '"' + program + '"';
  } else {
    line += program;
  }
  for (const std::string& arg : args) {
    line += ' ';
    if (!arg.empty() && arg.find_first_of(" \t\n\v\"") == std::string::npos) {
      line += arg;
      continue;
    }
    line += '"';
    std::size_t backslashes = 0;
    for (const char c : arg) {
      if (c == '\\') {
        ++backslashes;
        continue;
      }
      if (c == '"') {
        line.append(backslashes * 2 + 1, '\\');
      } else {
        line.append(backslashes, '\\');
      }
      line += c;
      backslashes = 0;
    }
    line.append(backslashes * 2, '\\');
    line += '"';
  }
  return line;
}

}  // namespace orvalen
