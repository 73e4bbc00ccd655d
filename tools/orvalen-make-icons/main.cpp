// Build step: renders the application icons from the brand mark into a folder
// (icons/ of the sources). `make icons` runs it; a test keeps the files in step.
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>

#include "icon_set.hpp"

namespace fs = std::filesystem;

int main(int argc, char** argv) {
  if (argc != 3 || std::string(argv[1]) != "--output") {
    std::cerr << "usage: orvalen-make-icons --output FOLDER\n";
    return 2;
  }
  const auto files = orvalen::tools::iconFiles();
  if (!files) {
    std::cerr << "orvalen-make-icons: " << files.error() << "\n";
    return 1;
  }
  const fs::path folder = argv[2];
  for (const orvalen::tools::IconFile& file : files.value()) {
    const fs::path target = folder / file.path;
    std::error_code ignored;  // a folder that cannot be made shows as a file not written
    fs::create_directories(target.parent_path(), ignored);
    std::ofstream out(target, std::ios::binary | std::ios::trunc);
    out.write(file.bytes.data(), static_cast<std::streamsize>(file.bytes.size()));
    if (!out.flush()) {
      std::cerr << "orvalen-make-icons: cannot write " << target << "\n";
      return 1;
    }
  }
  return 0;
}
