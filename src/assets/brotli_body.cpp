#include "assets/stored_body.hpp"

#include <brotli/decode.h>

#include <algorithm>
#include <memory>

namespace orvalen {
namespace {

struct DecoderDeleter {
  void operator()(BrotliDecoderState* state) const { BrotliDecoderDestroyInstance(state); }
};

constexpr std::size_t kInputWindow = 4096;
constexpr std::size_t kMinimumOutputWindow = 4096;

}  // namespace

std::optional<std::string> expandStoredBody(std::span<const std::uint8_t> compressed,
                                            std::size_t expectedSize) {
  std::unique_ptr<BrotliDecoderState, DecoderDeleter> decoder(
      BrotliDecoderCreateInstance(nullptr, nullptr, nullptr));
  if (!decoder) return std::nullopt;

  // The stored size is exact for every body of the table; a guess only without it.
  std::string out(
      expectedSize > 0 ? expectedSize : std::max(compressed.size(), kMinimumOutputWindow), '\0');
  std::size_t produced = 0;
  std::size_t offset = 0;
  BrotliDecoderResult result = BROTLI_DECODER_RESULT_NEEDS_MORE_INPUT;
  while (true) {
    const std::size_t chunk = std::min(kInputWindow, compressed.size() - offset);
    const std::uint8_t* nextIn = compressed.data() + offset;
    std::size_t availIn = chunk;
    do {
      if (produced == out.size()) out.resize(out.size() * 2);
      auto* nextOut = reinterpret_cast<std::uint8_t*>(out.data() + produced);
      std::size_t availOut = out.size() - produced;
      result = BrotliDecoderDecompressStream(decoder.get(), &availIn, &nextIn, &availOut, &nextOut,
                                             nullptr);
      produced = out.size() - availOut;
    } while (result == BROTLI_DECODER_RESULT_NEEDS_MORE_OUTPUT);
    offset += chunk - availIn;

    if (result == BROTLI_DECODER_RESULT_SUCCESS) break;
    if (result == BROTLI_DECODER_RESULT_ERROR) return std::nullopt;
    // Needs more input: a truncated body when all input is spent.
    if (offset >= compressed.size()) return std::nullopt;
  }
  // Bytes after the end of the stream mean the body is not what was stored.
  if (offset != compressed.size()) return std::nullopt;
  out.resize(produced);
  return out;
}

}  // namespace orvalen
