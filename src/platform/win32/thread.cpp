#include "platform/thread.hpp"

#include <windows.h>

#include <process.h>

#include <cerrno>
#include <cstdint>
#include <exception>
#include <system_error>

#include "platform/win32/unique_handle.hpp"

namespace orvalen {
namespace {

struct Job {
  const std::function<void()>* work;
  std::exception_ptr failure;
};

unsigned __stdcall runJob(void* argument) {
  auto* job = static_cast<Job*>(argument);
  try {
    (*job->work)();
  } catch (...) {
    job->failure = std::current_exception();
  }
  return 0;
}

}  // namespace

void runOnThreadWithStack(std::size_t stackSize, const std::function<void()>& work) {
  if (stackSize > 0xFFFFFFFFu) throw ThreadCreationError("stack size out of range");
  Job job{&work, nullptr};
  // The size is the reservation, not just the first commit: a thread's stack can grow
  // only within what was reserved for it. _beginthreadex sets up the C runtime for it.
  const std::uintptr_t started = _beginthreadex(nullptr, static_cast<unsigned>(stackSize), runJob,
                                                &job, STACK_SIZE_PARAM_IS_A_RESERVATION, nullptr);
  if (started == 0) {
    throw ThreadCreationError("_beginthreadex: " + std::generic_category().message(errno));
  }
  const win32::UniqueHandle thread(reinterpret_cast<HANDLE>(started));
  WaitForSingleObject(thread.get(), INFINITE);
  if (job.failure) std::rethrow_exception(job.failure);
}

}  // namespace orvalen
