#pragma once

#include <httplib.h>

#include <filesystem>
#include <memory>
#include <string>

#include "core/result.hpp"
#include "sys/temp_file.hpp"

namespace sorterra {

struct Upload {
  std::unique_ptr<TempFile> file;
  std::string name;  // the file name the client gave, without folders
};

// Streams the multipart part "file" into a temporary file in `dir`, chunk by chunk, so
// that a large upload never sits in memory. Other parts, and further "file" parts, are
// read and dropped. Refused (InvalidArgument, InvalidData) when the body is no multipart
// form or lacks "file"; Io when the file cannot be kept.
orvalen::Result<Upload> receiveUpload(const httplib::Request& request,
                                      const httplib::ContentReader& reader,
                                      const std::filesystem::path& dir);

}  // namespace sorterra
