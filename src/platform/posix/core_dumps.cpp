#include "platform/core_dumps.hpp"

#include <sys/prctl.h>
#include <sys/resource.h>

#include <cerrno>
#include <cstring>
#include <string>

namespace orvalen {

Status turnOffCoreDumps() {
  // The hard limit too, so that no child raises it again; a limit is inherited across
  // exec, while being undumpable is not.
  const rlimit none{0, 0};
  if (::setrlimit(RLIMIT_CORE, &none) != 0) {
    return Status::failure(ErrorKind::Io, std::string("Speicherabbilder ließen sich nicht "
                                                      "abschalten (RLIMIT_CORE: ") +
                                              std::strerror(errno) + ")");
  }
  // A crash handler that core_pattern pipes to may ignore the limit; it cannot ignore this.
  if (::prctl(PR_SET_DUMPABLE, 0, 0, 0, 0) != 0) {
    return Status::failure(ErrorKind::Io, std::string("Speicherabbilder ließen sich nicht "
                                                      "abschalten (PR_SET_DUMPABLE: ") +
                                              std::strerror(errno) + ")");
  }
  return success();
}

}  // namespace orvalen
