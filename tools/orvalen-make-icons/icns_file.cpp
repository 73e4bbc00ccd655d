/*
 * Packs typed images into one Apple icon file, each behind its own header, with big-endian
 * lengths.
 */
#include "icns_file.hpp"

#include "byte_writer.hpp"

namespace orvalen::tools {

Result<std::string> encodeIcns(const std::vector<IcnsElement>& elements) {
  constexpr std::uint32_t kHeaderSize = 8;  // type and length, before every part
  std::string body;
  for (const IcnsElement& element : elements) {
    if (element.type.size() != 4) {
      return Result<std::string>::failure(ErrorKind::InvalidArgument,
                                          "icns type must be 4 letters");
    }
    body += element.type;
    // The length counts its own header: 100 bytes of data are recorded as 108, and as the only
    // element they make a file of 116.
    putBig(body, static_cast<std::uint32_t>(kHeaderSize + element.data.size()), 4);
    body += element.data;
  }
  std::string out = "icns";
  putBig(out, static_cast<std::uint32_t>(kHeaderSize + body.size()), 4);
  return out + body;
}

}  // namespace orvalen::tools
