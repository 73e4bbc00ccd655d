#pragma once

#include "core/result.hpp"

namespace orvalen {

// Keeps this process's memory, which holds the access token, out of crash dumps, for
// itself and for the processes it starts. Linux: no core file, hard limit included,
// which the web and network processes inherit; and the process itself no longer
// dumpable, which also keeps other processes of the user from reading its memory.
// Windows: error reports carry no heap. Call it first thing at start.
Status turnOffCoreDumps();

}  // namespace orvalen
