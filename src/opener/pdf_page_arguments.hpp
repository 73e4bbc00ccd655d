#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orvalen {

// The arguments that make the PDF viewer `program` (its file name or path, as the
// desktop names the default program for PDFs) open `file` at `page` (counted from 1),
// for the viewers known to take a page on their command line; nothing for any other,
// which then opens the file at its start. `fileUri` is the file's file: address, for
// the viewers (web browsers) that take only an address with a page.
std::optional<std::vector<std::string>> pdfPageArguments(std::string_view program,
                                                         const std::string& file,
                                                         const std::string& fileUri,
                                                         std::uint64_t page);

}  // namespace orvalen
