/*
 * Runs a function on a pthread of a chosen stack size and joins it before returning, so the job
 * record can live on the caller's stack. An exception crosses between the threads as an
 * exception_ptr: the new thread stores it and the caller reads it only after the join, so no lock
 * is needed.
 */
#include "platform/thread.hpp"

#include <pthread.h>

#include <exception>
#include <system_error>

namespace orvalen {
namespace {

struct Job {
  const std::function<void()>* work;
  std::exception_ptr failure;
};

void* runJob(void* argument) {
  auto* job = static_cast<Job*>(argument);
  try {
    (*job->work)();
  } catch (...) {
    // An exception that left a thread's start function would end the program.
    job->failure = std::current_exception();
  }
  return nullptr;
}

struct Attributes {
  pthread_attr_t value;
  Attributes() { pthread_attr_init(&value); }
  ~Attributes() { pthread_attr_destroy(&value); }
  Attributes(const Attributes&) = delete;
  Attributes& operator=(const Attributes&) = delete;
};

}  // namespace

void runOnThreadWithStack(std::size_t stackSize, const std::function<void()>& work) {
  Attributes attributes;
  // The pthread functions return the error number and do not report through errno.
  if (int rc = pthread_attr_setstacksize(&attributes.value, stackSize); rc != 0) {
    throw ThreadCreationError("pthread_attr_setstacksize: " + std::generic_category().message(rc));
  }
  Job job{&work, nullptr};
  pthread_t thread;
  if (int rc = pthread_create(&thread, &attributes.value, runJob, &job); rc != 0) {
    throw ThreadCreationError("pthread_create: " + std::generic_category().message(rc));
  }
  pthread_join(thread, nullptr);
  if (job.failure) std::rethrow_exception(job.failure);
}

}  // namespace orvalen
