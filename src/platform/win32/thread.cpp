#include "platform/thread.hpp"

#include <windows.h>

#include <process.h>

#include <cerrno>
#include <cstdint>
#include <exception>
#include <optional>
#include <system_error>

#include "platform/win32/unique_handle.hpp"

namespace orvalen {
namespace {

struct Job {
  const std::function<void()>* work;
  std::optional<Failure> failure;
};

unsigned __stdcall runJob(void* argument) {
  auto* job = static_cast<Job*>(argument);
  try {
    (*job->work)();
  } catch (const std::exception& error) {
    job->failure = Failure{ErrorKind::Internal, error.what()};
  } catch (...) {
    job->failure = Failure{ErrorKind::Internal, "an exception of an unknown type"};
  }
  return 0;
}

}  // namespace

Status runOnThreadWithStack(std::size_t stackSize, const std::function<void()>& work) {
  if (stackSize > 0xFFFFFFFFu) {
    return Status::failure(ErrorKind::InvalidArgument, "stack size out of range");
  }
  Job job{&work, std::nullopt};
  // The size is the reservation, not just the first commit: a thread's stack can grow
  // only within what was reserved for it. _beginthreadex sets up the C runtime for it.
  const std::uintptr_t started = _beginthreadex(nullptr, static_cast<unsigned>(stackSize), runJob,
                                                &job, STACK_SIZE_PARAM_IS_A_RESERVATION, nullptr);
  if (started == 0) {
    return Status::failure(ErrorKind::Unavailable,
                           "_beginthreadex: " + std::generic_category().message(errno));
  }
  const win32::UniqueHandle thread(reinterpret_cast<HANDLE>(started));
  WaitForSingleObject(thread.get(), INFINITE);
  if (job.failure) return std::move(*job.failure);
  return success();
}

}  // namespace orvalen
