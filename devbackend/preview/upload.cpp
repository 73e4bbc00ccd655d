/*
 * Takes the first multipart part called "file" from a request and writes it to a temporary file as
 * the chunks arrive. The part's header callback creates the file and decides whether the chunks
 * that follow belong to it; the content callback appends them. Both callbacks share the state in
 * receiveUpload, and errors are judged only after the reader has returned.
 */
#include "preview/upload.hpp"

#include <algorithm>

#include "text/utf8.hpp"

namespace sorterra {
namespace {

constexpr std::size_t kMaxSuffixLength = 8;

// Both separators count, whatever system the client runs: "C:\docs\a.pdf" gives "a.pdf", and
// "docs/", with nothing after the slash, gives "upload".
std::string baseName(const std::string& file_name) {
  const std::size_t slash = file_name.find_last_of("/\\");
  std::string base = toUtf8(slash == std::string::npos ? file_name : file_name.substr(slash + 1));
  return base.empty() ? "upload" : base;
}

// The temporary file keeps a plain extension: external tools look at it.
std::string safeSuffix(const std::string& name) {
  // Only the last extension counts, and the limit of 8 leaves out the dot: "archive.tar.gz" gives
  // ".gz", while "x.c++" or a name ending in a dot gives no suffix.
  const std::size_t dot = name.rfind('.');
  if (dot == std::string::npos) return {};
  const std::string extension = lowerUtf8(name.substr(dot + 1));
  const bool plain = !extension.empty() && extension.size() <= kMaxSuffixLength &&
                     std::all_of(extension.begin(), extension.end(), [](char c) {
                       return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
                     });
  return plain ? "." + extension : std::string();
}

}  // namespace

orvalen::Result<Upload> receiveUpload(const httplib::Request& request,
                                      const httplib::ContentReader& reader,
                                      const std::filesystem::path& dir) {
  using orvalen::ErrorKind;
  using Answer = orvalen::Result<Upload>;
  if (!request.is_multipart_form_data()) {
    // Read and drop the body, so that the connection stays usable.
    reader([](const char*, std::size_t) { return true; });
    return Answer::failure(ErrorKind::InvalidArgument,
                           "Erwartet wird multipart/form-data mit dem Teil »file«.");
  }
  Upload upload;
  bool in_file = false;
  bool write_failed = false;
  const bool parsed = reader(
      [&](const httplib::MultipartFormData& part) {
        // Set anew for each part, so that chunks of other parts are dropped. Once upload.file
        // exists, a further "file" part no longer matches.
        in_file = part.name == "file" && !upload.file;
        if (in_file) {
          upload.name = baseName(part.filename);
          upload.file = std::make_unique<TempFile>(dir, safeSuffix(upload.name));
          write_failed = !upload.file->valid();
        }
        return true;
      },
      [&](const char* data, std::size_t length) {
        // After a failed write the rest is still read but no longer written; returning false would
        // make the reader stop and look like a malformed form.
        if (in_file && !write_failed) write_failed = !upload.file->write(data, length);
        return true;
      });
  if (!parsed) {
    return Answer::failure(ErrorKind::InvalidData,
                           "Der Upload ist kein gültiges multipart/form-data.");
  }
  if (!upload.file)
    return Answer::failure(ErrorKind::InvalidArgument, "Im Upload fehlt der Teil »file«.");
  // finish() runs only if no write failed. On failure the unique_ptr in upload destroys the
  // TempFile.
  if (write_failed || !upload.file->finish()) {
    return Answer::failure(ErrorKind::Io,
                           "Der Upload ließ sich nicht zwischenspeichern (Datenträger voll?).");
  }
  return upload;
}

}  // namespace sorterra
