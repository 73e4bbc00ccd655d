#pragma once

#include <windows.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/win32/system_text.hpp"
#include "platform/win32/unique_handle.hpp"

// Helpers of the Windows platform tests: the environment, the stand-in program
// (stand_in.cpp beside this file) and processes.
namespace orvalen::win32::testing {

// Sets (or, with nothing, removes) a variable of this process's environment while it
// lives. Children started meanwhile inherit it.
class EnvironmentOverride {
 public:
  EnvironmentOverride(std::wstring name, const std::optional<std::wstring>& value)
      : name_(std::move(name)) {
    const DWORD size = GetEnvironmentVariableW(name_.c_str(), nullptr, 0);
    if (size > 0) {
      std::wstring old(size, L'\0');
      old.resize(GetEnvironmentVariableW(name_.c_str(), old.data(), size));
      saved_ = old;
    }
    SetEnvironmentVariableW(name_.c_str(), value ? value->c_str() : nullptr);
  }
  ~EnvironmentOverride() {
    SetEnvironmentVariableW(name_.c_str(), saved_ ? saved_->c_str() : nullptr);
  }
  EnvironmentOverride(const EnvironmentOverride&) = delete;
  EnvironmentOverride& operator=(const EnvironmentOverride&) = delete;

 private:
  std::wstring name_;
  std::optional<std::wstring> saved_;
};

// The stand-in program, built beside the test program.
inline std::filesystem::path standInProgram() {
  std::wstring path(MAX_PATH, L'\0');
  path.resize(GetModuleFileNameW(nullptr, path.data(), MAX_PATH));
  return std::filesystem::path(path).parent_path() / "orvalen-stand-in.exe";
}

// What a stand-in was started with.
struct StandInRecord {
  std::string commandLine;        // as Windows handed it over
  std::vector<std::string> argv;  // as the C runtime split it, argv[0] first
};

// Sets up the next stand-in that gets started (through the environment) and waits
// for it to tell what it was given. `exitCode`: the stand-in ends at once with it;
// none: it runs until it is terminated.
class StandInWatch {
 public:
  StandInWatch(const std::filesystem::path& folder, std::optional<int> exitCode)
      : record_(folder / ("stand-in-" + std::to_string(std::random_device()()) + ".record")),
        eventName_(L"orvalen-stand-in-" + std::to_wstring(std::random_device()())),
        ready_(CreateEventW(nullptr, TRUE, FALSE, eventName_.c_str())),
        recordVariable_(L"ORVALEN_STAND_IN_RECORD", record_.wstring()),
        readyVariable_(L"ORVALEN_STAND_IN_READY", eventName_),
        exitVariable_(L"ORVALEN_STAND_IN_EXIT",
                      exitCode ? std::optional(std::to_wstring(*exitCode)) : std::nullopt) {
    if (!ready_) throw std::runtime_error("CreateEventW failed");
  }

  // The record, once the stand-in has written it; nothing when none wrote it within a
  // generous time (something that should have started did not).
  std::optional<StandInRecord> waitForRecord(DWORD milliseconds = 60000) {
    if (WaitForSingleObject(ready_.get(), milliseconds) != WAIT_OBJECT_0) return std::nullopt;
    ResetEvent(ready_.get());
    std::ifstream in(record_, std::ios::binary);
    StandInRecord record;
    std::getline(in, record.commandLine, '\0');
    for (std::string arg; std::getline(in, arg, '\0');) record.argv.push_back(arg);
    return record;
  }

 private:
  std::filesystem::path record_;
  std::wstring eventName_;
  UniqueHandle ready_;
  EnvironmentOverride recordVariable_, readyVariable_, exitVariable_;
};

// A handle to a process by its id, to watch it independently of the code under test.
inline UniqueHandle openProcess(std::int64_t id) {
  return UniqueHandle(
      OpenProcess(SYNCHRONIZE | PROCESS_QUERY_LIMITED_INFORMATION | PROCESS_TERMINATE, FALSE,
                  static_cast<DWORD>(id)));
}

// The exit code once the process has ended; nothing when it runs on for a generous
// time.
inline std::optional<DWORD> exitCodeWhenEnded(const UniqueHandle& process,
                                              DWORD milliseconds = 60000) {
  if (WaitForSingleObject(process.get(), milliseconds) != WAIT_OBJECT_0) return std::nullopt;
  DWORD code = 0;
  if (!GetExitCodeProcess(process.get(), &code)) return std::nullopt;
  return code;
}

inline bool stillRunning(const UniqueHandle& process) {
  return WaitForSingleObject(process.get(), 0) == WAIT_TIMEOUT;
}

}  // namespace orvalen::win32::testing
