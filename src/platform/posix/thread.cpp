/*
 * Runs a function on a new thread with a chosen stack size and waits for it to end. What the
 * function throws travels back in a Job on the caller's stack and becomes the returned failure.
 */
#include "platform/thread.hpp"

#include <pthread.h>

#include <exception>
#include <optional>
#include <system_error>

namespace orvalen {
namespace {

struct Job {
  const std::function<void()>* work;
  std::optional<Failure> failure;
};

// An exception that left a thread's start function would end the whole program, so it is caught
// here and stored.
void* runJob(void* argument) {
  auto* job = static_cast<Job*>(argument);
  try {
    (*job->work)();
  } catch (const std::exception& error) {
    job->failure = Failure{ErrorKind::Internal, error.what()};
  } catch (...) {
    job->failure = Failure{ErrorKind::Internal, "an exception of an unknown type"};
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

Status runOnThreadWithStack(std::size_t stackSize, const std::function<void()>& work) {
  Attributes attributes;
  // The pthread calls return their error code instead of setting errno.
  if (int rc = pthread_attr_setstacksize(&attributes.value, stackSize); rc != 0) {
    return Status::failure(ErrorKind::Unavailable,
                           "pthread_attr_setstacksize: " + std::generic_category().message(rc));
  }
  Job job{&work, std::nullopt};
  pthread_t thread;
  if (int rc = pthread_create(&thread, &attributes.value, runJob, &job); rc != 0) {
    return Status::failure(ErrorKind::Unavailable,
                           "pthread_create: " + std::generic_category().message(rc));
  }
  // The join keeps job and work alive while the thread uses them, and makes reading job.failure
  // afterwards free of races.
  pthread_join(thread, nullptr);
  if (job.failure) return std::move(*job.failure);
  return success();
}

}  // namespace orvalen
