#pragma once

namespace orvalen {

// The host's start sequence; answers the process's exit status.
int runApplication(int argc, char** argv);

}  // namespace orvalen
