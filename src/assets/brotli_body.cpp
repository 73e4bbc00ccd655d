#include "assets/stored_body.hpp"

#include <brotli/decode.h>

#include <algorithm>
#include <memory>

namespace orvalen {
namespace {

struct DecoderDeleter {
  void operator()(BrotliDecoderState* state) const { BrotliDecoderDestroyInstance(state); }
};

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
  // The whole body at once: the decoder then sizes its window to what the body
  // expands to instead of the largest the stream allows, which a small page pays for.
  std::size_t produced = 0;
  const std::uint8_t* nextIn = compressed.data();
  std::size_t availIn = compressed.size();
  BrotliDecoderResult result = BROTLI_DECODER_RESULT_NEEDS_MORE_OUTPUT;
  while (result == BROTLI_DECODER_RESULT_NEEDS_MORE_OUTPUT) {
    if (produced == out.size()) out.resize(out.size() * 2);
    auto* nextOut = reinterpret_cast<std::uint8_t*>(out.data() + produced);
    std::size_t availOut = out.size() - produced;
    result = BrotliDecoderDecompressStream(decoder.get(), &availIn, &nextIn, &availOut, &nextOut,
                                           nullptr);
    produced = out.size() - availOut;
  }
  // Needing more input with all of it given is a truncated body; bytes after the end
  // of the stream mean the body is not what was stored.
  if (result != BROTLI_DECODER_RESULT_SUCCESS || availIn != 0) return std::nullopt;
  out.resize(produced);
  return out;
}

}  // namespace orvalen
