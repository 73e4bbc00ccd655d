#include "app/start.hpp"

#ifdef _WIN32
#include <string>
#include <vector>

#include "platform/win32/system_text.hpp"
#include "updater/win32/restart_after_install.hpp"

// Windows hands a program its arguments in UTF-16 (the C runtime's narrow ones are in
// the ANSI code page and lose what it cannot show); the host works in UTF-8.
int wmain(int argc, wchar_t** argv) {
  // The copy an update left behind to start the application again: nothing else.
  if (const auto restarted = orvalen::win32::restartAfterInstall(argc, argv)) return *restarted;
  std::vector<std::string> texts;
  texts.reserve(static_cast<std::size_t>(argc));
  for (int i = 0; i < argc; ++i) texts.push_back(orvalen::win32::narrow(argv[i]));
  std::vector<char*> pointers;
  for (std::string& text : texts) pointers.push_back(text.data());
  pointers.push_back(nullptr);
  return orvalen::runApplication(argc, pointers.data());
}
#else
int main(int argc, char** argv) {
  return orvalen::runApplication(argc, argv);
}
#endif
