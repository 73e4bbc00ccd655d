#include <zlib.h>

#include <algorithm>
#include <climits>

#include "assets/stored_body.hpp"

namespace orvalen {
namespace {

constexpr std::size_t kMinimumOutputWindow = 4096;

struct Inflater {
  z_stream stream{};
  bool ready = false;
  Inflater() { ready = inflateInit(&stream) == Z_OK; }
  ~Inflater() {
    if (ready) inflateEnd(&stream);
  }
  Inflater(const Inflater&) = delete;
  Inflater& operator=(const Inflater&) = delete;
};

}  // namespace

std::optional<std::string> expandStoredBody(std::span<const std::uint8_t> compressed,
                                            std::size_t expectedSize) {
  // Every stored body is far below 4 GiB; zlib counts in 32 bits.
  if (compressed.size() > UINT_MAX) return std::nullopt;
  Inflater inflater;
  if (!inflater.ready) return std::nullopt;
  z_stream& stream = inflater.stream;
  stream.next_in = const_cast<Bytef*>(compressed.data());
  stream.avail_in = static_cast<uInt>(compressed.size());

  std::string out(
      expectedSize > 0 ? expectedSize : std::max(compressed.size(), kMinimumOutputWindow), '\0');
  std::size_t produced = 0;
  while (true) {
    if (produced == out.size()) out.resize(out.size() * 2);
    const std::size_t room = std::min<std::size_t>(out.size() - produced, UINT_MAX);
    stream.next_out = reinterpret_cast<Bytef*>(out.data() + produced);
    stream.avail_out = static_cast<uInt>(room);
    const int result = inflate(&stream, Z_NO_FLUSH);
    produced += room - stream.avail_out;
    if (result == Z_STREAM_END) break;
    // Z_BUF_ERROR with output room left: the input ended before the stream did.
    if (result != Z_OK && !(result == Z_BUF_ERROR && stream.avail_out == 0)) return std::nullopt;
    if (stream.avail_in == 0 && stream.avail_out > 0) return std::nullopt;
  }
  // Bytes after the end of the stream mean the body is not what was stored.
  if (stream.avail_in != 0) return std::nullopt;
  out.resize(produced);
  return out;
}

}  // namespace orvalen
