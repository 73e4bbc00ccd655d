/*
 * Checks the thread helper from three sides: the work runs elsewhere with enough stack, its
 * exception comes back as a failure, and an impossible stack size is reported.
 */
#include "platform/thread.hpp"

#include <gtest/gtest.h>
#include <pthread.h>

#include <stdexcept>

namespace orvalen {
namespace {

TEST(PosixThread, RunsTheWorkOnAThreadWithTheStackAskedFor) {
  constexpr std::size_t kStack = 8 * 1024 * 1024;
  pthread_t worker{};
  std::size_t stack = 0;
  const Status ran = runOnThreadWithStack(kStack, [&] {
    worker = pthread_self();
    pthread_attr_t attributes;
    // A failed ASSERT leaves only the lambda; stack then stays 0 and the size check at the end
    // fails too.
    ASSERT_EQ(pthread_getattr_np(pthread_self(), &attributes), 0);
    pthread_attr_getstacksize(&attributes, &stack);
    pthread_attr_destroy(&attributes);
  });
  ASSERT_TRUE(ran.ok()) << ran.error();
  EXPECT_FALSE(pthread_equal(worker, pthread_self()));
  // At least, not exactly: the system may round the size up.
  EXPECT_GE(stack, kStack);
}

TEST(PosixThread, HandsAnExceptionOfTheWorkBackAsAFailure) {
  const Status ran = runOnThreadWithStack(1024 * 1024, [] { throw std::logic_error("kaputt"); });
  ASSERT_FALSE(ran.ok());
  EXPECT_EQ(ran.kind(), ErrorKind::Internal);
  EXPECT_EQ(ran.error(), "kaputt");
}

TEST(PosixThread, SaysWhyNoThreadCouldBeMade) {
  // Smaller than any thread's stack may be.
  const Status ran = runOnThreadWithStack(1, [] {});
  ASSERT_FALSE(ran.ok());
  EXPECT_EQ(ran.kind(), ErrorKind::Unavailable);
  // The text is the system's message for EINVAL behind the name of the call that failed.
  EXPECT_EQ(ran.error(), "pthread_attr_setstacksize: Invalid argument");
}

}  // namespace
}  // namespace orvalen
