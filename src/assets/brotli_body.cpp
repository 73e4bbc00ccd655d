#include "assets/brotli_body.hpp"

#include <brotli/decode.h>

#include <algorithm>
#include <array>
#include <memory>

namespace orvalen {
namespace {

struct DecoderDeleter {
  void operator()(BrotliDecoderState* state) const { BrotliDecoderDestroyInstance(state); }
};

constexpr std::size_t kWindow = 4096;

}  // namespace

std::optional<std::string> decompressBrotli(std::span<const std::uint8_t> compressed) {
  std::unique_ptr<BrotliDecoderState, DecoderDeleter> decoder(
      BrotliDecoderCreateInstance(nullptr, nullptr, nullptr));
  if (!decoder) return std::nullopt;

  std::string out;
  out.reserve(compressed.size());
  std::array<std::uint8_t, kWindow> outWindow{};
  std::size_t offset = 0;
  BrotliDecoderResult result = BROTLI_DECODER_RESULT_NEEDS_MORE_INPUT;

  while (true) {
    const std::size_t chunk = std::min(kWindow, compressed.size() - offset);
    const std::uint8_t* next_in = compressed.data() + offset;
    std::size_t avail_in = chunk;
    do {
      std::uint8_t* next_out = outWindow.data();
      std::size_t avail_out = outWindow.size();
      result = BrotliDecoderDecompressStream(decoder.get(), &avail_in, &next_in, &avail_out,
                                             &next_out, nullptr);
      out.append(reinterpret_cast<const char*>(outWindow.data()), outWindow.size() - avail_out);
    } while (result == BROTLI_DECODER_RESULT_NEEDS_MORE_OUTPUT);
    offset += chunk - avail_in;

    if (result == BROTLI_DECODER_RESULT_SUCCESS) break;
    if (result == BROTLI_DECODER_RESULT_ERROR) return std::nullopt;
    // Needs more input: a truncated body when all input is spent.
    if (offset >= compressed.size()) return std::nullopt;
  }
  // Trailing bytes after the end of the stream mean the body is not what was stored.
  if (offset != compressed.size()) return std::nullopt;
  return out;
}

}  // namespace orvalen
