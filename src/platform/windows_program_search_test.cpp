/*
 * Checks the whole candidate list, order included, that windowsProgramCandidates builds from a
 * table of inputs. The function only puts strings together, so the test needs no such files or
 * directories and runs on any platform. Each row supplies a program, a host directory and a PATH,
 * while the system directories are the same for every row.
 */
#include "platform/windows_program_search.hpp"

#include <gtest/gtest.h>

namespace orvalen {
namespace {

TEST(WindowsProgramSearch, LooksBesideTheHostThenInTheSystemThenOnPath) {
  const std::vector<std::string> system{R"(C:\Windows\system32)", R"(C:\Windows\System)",
                                        R"(C:\Windows)"};
  struct Case {
    const char* program;
    const char* executableDirectory;
    const char* path;
    std::vector<std::string> candidates;
  };
  const Case cases[] = {
      {"ssh",
       R"(C:\Apps\Studio)",
       R"(C:\Tools;"C:\Program Files\OpenSSH";;C:\bin\)",
       {R"(C:\Apps\Studio\ssh.exe)", R"(C:\Windows\system32\ssh.exe)",
        R"(C:\Windows\System\ssh.exe)", R"(C:\Windows\ssh.exe)", R"(C:\Tools\ssh.exe)",
        R"(C:\Program Files\OpenSSH\ssh.exe)", R"(C:\bin\ssh.exe)"}},
      // A quoted PATH entry may hold the separator.
      {"ssh",
       R"(C:\Apps)",
       R"("C:\odd;name";C:\Tools)",
       {R"(C:\Apps\ssh.exe)", R"(C:\Windows\system32\ssh.exe)", R"(C:\Windows\System\ssh.exe)",
        R"(C:\Windows\ssh.exe)", R"(C:\odd;name\ssh.exe)", R"(C:\Tools\ssh.exe)"}},
      {"ssh",
       R"(C:\Apps)",
       "",
       {R"(C:\Apps\ssh.exe)", R"(C:\Windows\system32\ssh.exe)", R"(C:\Windows\System\ssh.exe)",
        R"(C:\Windows\ssh.exe)"}},
      // A name with an extension keeps it.
      {"ssh.com",
       R"(C:\Apps)",
       R"(C:\Tools)",
       {R"(C:\Apps\ssh.com)", R"(C:\Windows\system32\ssh.com)", R"(C:\Windows\System\ssh.com)",
        R"(C:\Windows\ssh.com)", R"(C:\Tools\ssh.com)"}},
      // A name with a directory is not searched for.
      {R"(C:\OpenSSH\ssh)", R"(C:\Apps)", R"(C:\Tools)", {R"(C:\OpenSSH\ssh.exe)"}},
      {R"(C:\Open.SSH\ssh)", R"(C:\Apps)", R"(C:\Tools)", {R"(C:\Open.SSH\ssh.exe)"}},
  };
  for (const Case& c : cases) {
    // Comparing whole vectors also fails on a surplus candidate, such as one from the working
    // directory.
    EXPECT_EQ(windowsProgramCandidates(c.program, c.executableDirectory, system, c.path),
              c.candidates)
        << c.program << " with PATH " << c.path;
  }
}

}  // namespace
}  // namespace orvalen
