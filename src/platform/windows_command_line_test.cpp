#include "platform/windows_command_line.hpp"

#include <gtest/gtest.h>

namespace orvalen {
namespace {

// Splits a command line the way the Microsoft C runtime fills argv: white space
// separates, quotes group and are dropped, 2n backslashes before a quote give n and the
// quote groups, 2n+1 give n and a literal quote, other backslashes are literal. The
// program name ends at the next quote if it starts with one, else at white space.
std::vector<std::string> splitLikeTheCRuntime(const std::string& line) {
  std::vector<std::string> argv;
  std::size_t i = 0;
  std::string program;
  if (!line.empty() && line[0] == '"') {
    const auto close = line.find('"', 1);
    program = line.substr(1, close - 1);
    i = close + 1;
  } else {
    while (i < line.size() && line[i] != ' ' && line[i] != '\t') program += line[i++];
  }
  argv.push_back(program);
  for (;;) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
    if (i == line.size()) return argv;
    std::string arg;
    bool quoted = false;
    while (i < line.size() && (quoted || (line[i] != ' ' && line[i] != '\t'))) {
      std::size_t backslashes = 0;
      while (i < line.size() && line[i] == '\\') ++backslashes, ++i;
      if (i < line.size() && line[i] == '"') {
        arg.append(backslashes / 2, '\\');
        if (backslashes % 2 == 1) {
          arg += '"';
        } else {
          quoted = !quoted;
        }
        ++i;
      } else {
        arg.append(backslashes, '\\');
        if (i < line.size() && (quoted || (line[i] != ' ' && line[i] != '\t'))) arg += line[i++];
      }
    }
    argv.push_back(arg);
  }
}

TEST(WindowsCommandLine, QuotesSoThatTheCRuntimeGetsTheSameList) {
  struct Case {
    const char* program;
    std::vector<std::string> args;
    const char* line;
  };
  const Case cases[] = {
      {"ssh", {}, "ssh"},
      {"ssh",
       {"-N", "-o", "ExitOnForwardFailure=yes", "-o", "ConnectTimeout=12", "-L",
        "18800:127.0.0.1:8800", "beta"},
       "ssh -N -o ExitOnForwardFailure=yes -o ConnectTimeout=12 -L 18800:127.0.0.1:8800 beta"},
      {"ssh", {""}, R"(ssh "")"},
      {"ssh", {"a", "", "b"}, R"(ssh a "" b)"},
      {"ssh", {"two words"}, R"(ssh "two words")"},
      {"ssh", {"tab\there"}, "ssh \"tab\there\""},
      {"ssh", {"line\nbreak"}, "ssh \"line\nbreak\""},
      {"ssh", {R"(say "hi")"}, R"(ssh "say \"hi\"")"},
      {"ssh", {R"(")"}, R"(ssh "\"")"},
      // Backslashes are literal unless a quote follows them.
      {"ssh", {R"(C:\keys\id_ed25519)"}, R"(ssh C:\keys\id_ed25519)"},
      {"ssh", {R"(\\server\share\)"}, R"(ssh \\server\share\)"},
      {"ssh", {R"(C:\Program Files\)"}, R"(ssh "C:\Program Files\\")"},
      {"ssh", {R"(C:\Program Files\\)"}, R"(ssh "C:\Program Files\\\\")"},
      {"ssh", {R"(a\"b)"}, R"(ssh "a\\\"b")"},
      {"ssh", {R"(a\\"b c)"}, R"(ssh "a\\\\\"b c")"},
      {"ssh", {R"(a\b c)"}, R"(ssh "a\b c")"},
      {"ssh", {"Grüße an alle"}, "ssh \"Grüße an alle\""},
      {R"(C:\Program Files\OpenSSH\ssh.exe)",
       {"beta"},
       R"("C:\Program Files\OpenSSH\ssh.exe" beta)"},
      {"", {"beta"}, R"("" beta)"},
  };
  for (const Case& c : cases) {
    const std::string line = windowsCommandLine(c.program, c.args);
    EXPECT_EQ(line, c.line);
    std::vector<std::string> expected{c.program};
    expected.insert(expected.end(), c.args.begin(), c.args.end());
    EXPECT_EQ(splitLikeTheCRuntime(line), expected) << line;
  }
}

}  // namespace
}  // namespace orvalen
