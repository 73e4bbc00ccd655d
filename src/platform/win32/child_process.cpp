/*
 * Starts a program on Windows and lets the caller poll it, wait for it or end it. spawn resolves
 * the program to a full path, builds a single command line, lends the child copies of the host's
 * standard handles and moves the resulting process handle into Native. The later calls work
 * through that handle, so they must not be made on a moved-from ChildProcess. While the handle is
 * open, the exit code stays readable and Windows does not give the process id to another process.
 */
#include "platform/child_process.hpp"

#include <windows.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/program_folder.hpp"
#include "platform/win32/system_text.hpp"
#include "platform/win32/unique_handle.hpp"
#include "platform/windows_command_line.hpp"
#include "platform/windows_program_search.hpp"

namespace orvalen {
namespace {

using Handle = win32::UniqueHandle;
using win32::narrow;
using win32::readSystemText;
using win32::systemMessage;
using win32::widen;

std::string pathVariable() {
  return readSystemText([](wchar_t* b, DWORD n) { return GetEnvironmentVariableW(L"PATH", b, n); });
}

// With the Windows folder C:\Windows the second entry is C:\Windows\System. If that folder's text
// is empty, the entry stays empty too; appending regardless would yield \System, a path at the
// root of the current drive.
std::vector<std::string> systemDirectories() {
  const std::string system =
      readSystemText([](wchar_t* b, DWORD n) { return GetSystemDirectoryW(b, n); });
  const std::string windows =
      readSystemText([](wchar_t* b, DWORD n) { return GetWindowsDirectoryW(b, n); });
  return {system, windows.empty() ? std::string() : windows + "\\System", windows};
}

// The first candidate that exists and is not a directory wins, so the order of the candidates
// decides. The contents are not looked at: a file that is no program is found here and fails only
// in CreateProcessW.
std::optional<std::wstring> findProgram(const std::string& program) {
  for (const std::string& candidate :
       windowsProgramCandidates(program, programFolder(), systemDirectories(), pathVariable())) {
    std::wstring path = widen(candidate);
    const DWORD attributes = GetFileAttributesW(path.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY)) {
      return path;
    }
  }
  return std::nullopt;
}

// An inheritable copy of one of the host's standard handles, or none when the host has
// none (a GUI program started without a console).
Handle inheritableStandardHandle(DWORD which) {
  const HANDLE original = GetStdHandle(which);
  if (original == nullptr || original == INVALID_HANDLE_VALUE) return Handle();
  HANDLE copy = nullptr;
  // The copy is inheritable while the original's own setting stays untouched.
  // DUPLICATE_SAME_ACCESS makes the access argument 0 irrelevant.
  if (!DuplicateHandle(GetCurrentProcess(), original, GetCurrentProcess(), &copy, 0, TRUE,
                       DUPLICATE_SAME_ACCESS)) {
    return Handle();
  }
  return Handle(copy);
}

}  // namespace

struct ChildProcess::Native {
  Handle process;
  Handle thread;
  DWORD pid = 0;
};

Result<ChildProcess> ChildProcess::spawn(const std::string& program,
                                         const std::vector<std::string>& args) {
  const std::optional<std::wstring> path = findProgram(program);
  if (!path) {
    return Result<ChildProcess>::failure(ErrorKind::NotFound,
                                         spawnErrorText(true, "", ERROR_FILE_NOT_FOUND));
  }
  // The first word is the program as the caller wrote it, not the path found, so the child sees
  // "ssh" as its argv[0]. The string is not const because CreateProcessW may write into this
  // buffer.
  std::wstring commandLine = widen(windowsCommandLine(program, args));

  // The child shares the host's standard streams. A host without any leaves the
  // platform's default: a console program then gets a console of its own, where ssh
  // can ask the user for a password.
  const Handle input = inheritableStandardHandle(STD_INPUT_HANDLE);
  const Handle output = inheritableStandardHandle(STD_OUTPUT_HANDLE);
  const Handle error = inheritableStandardHandle(STD_ERROR_HANDLE);
  // One handle is enough, since STARTF_USESTDHANDLES covers all three streams at once. Handles are
  // passed on only if inheritance is also switched on in CreateProcessW.
  const bool shareStreams = input || output || error;
  STARTUPINFOW startup{};
  startup.cb = sizeof(startup);
  if (shareStreams) {
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = input.get();
    startup.hStdOutput = output.get();
    startup.hStdError = error.get();
  }

  PROCESS_INFORMATION info{};
  if (!CreateProcessW(path->c_str(), commandLine.data(), nullptr, nullptr,
                      shareStreams ? TRUE : FALSE, 0, nullptr, nullptr, &startup, &info)) {
    // Read at once, before another system call can overwrite the code.
    const DWORD code = GetLastError();
    const bool notFound = code == ERROR_FILE_NOT_FOUND || code == ERROR_PATH_NOT_FOUND;
    return Result<ChildProcess>::failure(notFound ? ErrorKind::NotFound : ErrorKind::Io,
                                         spawnErrorText(notFound, systemMessage(code), code));
  }
  auto native = std::make_unique<Native>();
  native->process = Handle(info.hProcess);
  native->thread = Handle(info.hThread);
  native->pid = info.dwProcessId;
  return ChildProcess(std::move(native));
}

ChildProcess::ChildProcess(std::unique_ptr<Native> native) : native_(std::move(native)) {}
ChildProcess::ChildProcess(ChildProcess&&) noexcept = default;
ChildProcess& ChildProcess::operator=(ChildProcess&&) noexcept = default;
// Closing the handles neither stops the child nor waits for it.
ChildProcess::~ChildProcess() = default;

// A timeout of 0 makes the wait return at once. Only WAIT_TIMEOUT means running; a failed wait
// counts as not running.
bool ChildProcess::isRunning() {
  return WaitForSingleObject(native_->process.get(), 0) == WAIT_TIMEOUT;
}

// The exit code is asked for only after the process has ended, because before that Windows reports
// STILL_ACTIVE (259) in its place.
Result<ChildExit> ChildProcess::wait() {
  DWORD code = 0;
  if (WaitForSingleObject(native_->process.get(), INFINITE) != WAIT_OBJECT_0 ||
      !GetExitCodeProcess(native_->process.get(), &code)) {
    const DWORD error = GetLastError();
    return Failure{ErrorKind::Io,
                   spawnErrorText(false, systemMessage(error), static_cast<long>(error))};
  }
  // Codes above the range of int turn negative: 0xC0000005, an access violation, arrives as
  // -1073741819. Windows has no ending by signal, so that field is 0.
  return ChildExit{.code = static_cast<int>(code), .signal = 0};
}

// TerminateProcess only starts the ending and returns; a caller that needs the child gone must
// still wait. Its failure on a child that has already ended is ignored.
void ChildProcess::kill() noexcept {
  TerminateProcess(native_->process.get(), 1);
}

std::int64_t ChildProcess::id() const {
  return native_->pid;
}

}  // namespace orvalen
