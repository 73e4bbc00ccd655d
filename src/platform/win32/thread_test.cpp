/*
 * Runs real threads through runOnThreadWithStack and checks the stack they get and how an
 * exception thrown on them comes back.
 */
#include "platform/thread.hpp"

#include <gtest/gtest.h>
#include <windows.h>

#include <stdexcept>

namespace orvalen {
namespace {

TEST(WindowsThread, RunsTheWorkOnAThreadWithTheWholeStackReserved) {
  constexpr std::size_t kStack = 8 * 1024 * 1024;
  DWORD worker = 0;
  ULONG_PTR low = 0, high = 0;
  // The call returns only after the thread has ended, so the lambda may write these locals by
  // reference without a lock.
  const Status ran = runOnThreadWithStack(kStack, [&] {
    worker = GetCurrentThreadId();
    GetCurrentThreadStackLimits(&low, &high);
  });
  ASSERT_TRUE(ran.ok()) << ran.error();
  EXPECT_NE(worker, GetCurrentThreadId());
  // A stack grows only within its reservation; the executable's default is 1 MiB.
  EXPECT_GE(high - low, kStack);
}

TEST(WindowsThread, HandsAnExceptionOfTheWorkBackAsAFailure) {
  const Status ran = runOnThreadWithStack(1024 * 1024, [] { throw std::logic_error("kaputt"); });
  ASSERT_FALSE(ran.ok());
  EXPECT_EQ(ran.kind(), ErrorKind::Internal);
  EXPECT_EQ(ran.error(), "kaputt");
}

}  // namespace
}  // namespace orvalen
