#pragma once

#include <string>
#include <vector>

namespace stand_in {

struct Runtime;

// The steps of this run from the test's script file: sections separated by a line
// "--- next start", the n-th run of the program taking the n-th section.
std::vector<std::string> scriptForRun(const std::wstring& path, int run);

// Runs the script's steps one after another from the message loop; the window is
// closed after the last.
void runScript(Runtime& runtime);

}  // namespace stand_in
