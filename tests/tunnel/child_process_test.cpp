// The POSIX child process: what the child gets from the host, and that every child is
// collected however the host lets go of it.

#include "platform/child_process.hpp"

#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "processes.hpp"
#include "temp_dir.hpp"

namespace orvalen {
namespace {

namespace fs = std::filesystem;
using namespace tunnel_testing;

// A file that cannot be opened reads as empty text, so a script that never wrote its file fails
// the comparison that follows.
std::string readFile(const fs::path& path) {
  std::ifstream file(path);
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

// For tests in which the start itself is not in question: a failed one throws and so ends the test
// with the program's name and the reason.
ChildProcess start(const std::string& program, const std::vector<std::string>& args) {
  auto child = ChildProcess::spawn(program, args);
  if (!child) throw std::runtime_error(program + ": " + child.error());
  return std::move(child).value();
}

// Runs `script` in a child started the way a tunnel is and returns what it wrote to
// the file named by its first argument.
std::string runScript(const TempDir& dir, const std::string& script,
                      const std::vector<std::string>& extra = {}) {
  const fs::path out = dir.path() / "out";
  // After `-c script`, sh takes the next word as $0, so the second "sh" only fills that place;
  // `out` becomes $1 and `extra` starts at $2.
  std::vector<std::string> args{"-c", script, "sh", out.string()};
  args.insert(args.end(), extra.begin(), extra.end());
  ChildProcess child = start("sh", args);
  // The file is read only after the child has ended, as until then it may be half written.
  EXPECT_TRUE(eventually([&] { return !child.isRunning(); }));
  return readFile(out);
}

TEST(ChildProcess, ArgumentsArriveAsGivenWithTheHostsEnvironmentAndFolder) {
  const TempDir dir;
  // Variable and folder are set before the start, because a child takes both over at that moment.
  // They can be put back once runScript has returned.
  setenv("ORVALEN_PROBE", "from the host", 1);
  const fs::path savedFolder = fs::current_path();
  fs::current_path(dir.path());
  // `shift` drops the output path, leaving only the extra arguments. Each gets its own bracketed
  // line, so a split "two words" would show as [two] and [words], and a lost empty argument as a
  // missing [].
  const std::string written =
      runScript(dir,
                "out=$1; shift; for a in \"$@\"; do printf '[%s]\\n' \"$a\"; done > \"$out\"; "
                "printf '%s\\n' \"$ORVALEN_PROBE\" \"$(pwd -P)\" >> \"$out\"",
                {"two words", "", "$HOME", "a;b|c", "'quoted'", "\"double\"", "-L"});
  fs::current_path(savedFolder);
  unsetenv("ORVALEN_PROBE");
  // `pwd -P` prints the folder with symbolic links resolved, hence the canonical path here.
  EXPECT_EQ(written,
            "[two words]\n[]\n[$HOME]\n[a;b|c]\n['quoted']\n[\"double\"]\n[-L]\n"
            "from the host\n" +
                fs::canonical(dir.path()).string() + "\n");
}

TEST(ChildProcess, OnlyTheStandardStreamsAreHandedDown) {
  const TempDir dir;
  int ends[2];
  ASSERT_EQ(pipe(ends), 0);  // deliberately without close-on-exec
  // The numbers of both pipe ends are written into the script, so the child looks for exactly the
  // descriptors that the host has open.
  const std::string written =
      runScript(dir, "for fd in 0 1 2 " + std::to_string(ends[0]) + " " + std::to_string(ends[1]) +
                         "; do if [ -e /proc/self/fd/$fd ]; then echo open; else echo closed; fi; "
                         "done > \"$1\"");
  close(ends[0]);
  close(ends[1]);
  EXPECT_EQ(written, "open\nopen\nopen\nclosed\nclosed\n");
}

TEST(ChildProcess, StartFailuresNameTheReason) {
  const TempDir dir;
  const fs::path notExecutable = dir.path() / "not-executable";
  // This file has an interpreter line but no execute permission; the next one has the permission
  // but no format the kernel can run. Each therefore fails for a single reason.
  std::ofstream(notExecutable) << "#!/bin/sh\n";
  const fs::path notAProgram = dir.path() / "not-a-program";
  std::ofstream(notAProgram) << "plain text, no interpreter line\n";
  fs::permissions(notAProgram, fs::perms::owner_all);
  struct Case {
    std::string program;
    const char* error;
  };
  const Case cases[] = {
      {"orvalen-no-such-program", "program not found"},
      {"/nonexistent/ssh", "program not found"},
      {notExecutable.string(), "Permission denied (os error 13)"},
      {dir.path().string(), "Permission denied (os error 13)"},
      {notAProgram.string(), "Exec format error (os error 8)"},
  };
  for (const Case& c : cases) {
    const auto child = ChildProcess::spawn(c.program, {});
    ASSERT_FALSE(child.ok()) << c.program;
    EXPECT_EQ(child.error(), c.error) << c.program;
  }
}

TEST(ChildProcess, AKilledChildEndsAndIsCollectedByThePoll) {
  ChildProcess child = start("sleep", {"600"});
  const pid_t pid = static_cast<pid_t>(child.id());
  EXPECT_TRUE(child.isRunning());
  child.kill();
  ASSERT_TRUE(eventually([&] { return !child.isRunning(); }));
  // An ended child stays as a zombie until it is waited for, so having no state at all shows that
  // the poll collected it.
  EXPECT_EQ(processState(pid), std::nullopt);
  // Its pid is not ours any more: nothing is sent to it.
  child.kill();
  EXPECT_FALSE(child.isRunning());
}

TEST(ChildProcess, ALetGoChildIsCollectedWhenItEnds) {
  struct Case {
    const char* what;
    std::vector<std::string> args;
    bool killBeforeRelease;
  };
  const Case cases[] = {
      {"killed, then let go", {"600"}, true},
      {"let go while running, ends later", {"600"}, false},
      {"ends by itself", {"0"}, false},
  };
  for (const Case& c : cases) {
    // Kept outside the block, because the ChildProcess is destroyed at the closing brace and that
    // is the letting go.
    pid_t pid = 0;
    {
      ChildProcess child = start("sleep", c.args);
      pid = static_cast<pid_t>(child.id());
      if (c.killBeforeRelease) child.kill();
    }
    // value_or('Z') makes a process that has vanished fail the same way as a zombie. The signal
    // then ends the sleep now instead of after 600 seconds.
    if (c.args[0] == "600" && !c.killBeforeRelease) {
      // Letting go does not stop it.
      EXPECT_NE(processState(pid).value_or('Z'), 'Z') << c.what;
      kill(pid, SIGKILL);
    }
    // No ChildProcess is left to poll here, so the pid can only disappear if the host collects the
    // child by other means.
    EXPECT_TRUE(eventually([&] { return processState(pid) == std::nullopt; })) << c.what;
  }
}

}  // namespace
}  // namespace orvalen
