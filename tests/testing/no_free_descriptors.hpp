#pragma once

#include <sys/resource.h>
#include <unistd.h>

#include <stdexcept>

namespace orvalen::testing {

// While it lives, this process can open no further file: the soft limit of open files
// stands at the lowest free descriptor, so every open fails with EMFILE, as it does
// in a process that has run out of them.
class NoFreeDescriptors {
 public:
  NoFreeDescriptors() {
    if (::getrlimit(RLIMIT_NOFILE, &before_) != 0) throw std::runtime_error("getrlimit failed");
    const int lowestFree = ::dup(0);
    if (lowestFree < 0) throw std::runtime_error("dup failed");
    ::close(lowestFree);
    rlimit limit = before_;
    limit.rlim_cur = static_cast<rlim_t>(lowestFree);
    if (::setrlimit(RLIMIT_NOFILE, &limit) != 0) throw std::runtime_error("setrlimit failed");
  }
  ~NoFreeDescriptors() { ::setrlimit(RLIMIT_NOFILE, &before_); }
  NoFreeDescriptors(const NoFreeDescriptors&) = delete;
  NoFreeDescriptors& operator=(const NoFreeDescriptors&) = delete;

 private:
  rlimit before_{};
};

}  // namespace orvalen::testing
