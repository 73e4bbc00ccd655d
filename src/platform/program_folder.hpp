#pragma once

#include <string>

namespace orvalen {

// Windows: the folder that the running program's file lies in, without a trailing
// separator; empty when the system does not say. Files that the installers put beside
// the program are found there. (The Linux package puts its files in their own folders.)
std::string programFolder();

}  // namespace orvalen
