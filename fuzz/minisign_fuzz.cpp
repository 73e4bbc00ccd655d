// A minisign public-key file, a signature file and the signed bytes, separated by the
// first two NUL bytes. Each file is tried base64-encoded (as the build setting and the
// manifest carry it), so that the fuzzer reaches the lines inside, and as given, which
// exercises the outer decoding.
#include <sodium.h>

#include <cstdint>
#include <string>

#include "fuzz_check.hpp"
#include "updater/minisign_verify.hpp"

using orvalen::fuzz::check;

namespace {

std::string base64(std::string_view bytes) {
  std::string text(sodium_base64_encoded_len(bytes.size(), sodium_base64_VARIANT_ORIGINAL), '\0');
  sodium_bin2base64(text.data(), text.size(), reinterpret_cast<const unsigned char*>(bytes.data()),
                    bytes.size(), sodium_base64_VARIANT_ORIGINAL);
  text.pop_back();  // the terminating NUL
  return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  check(sodium_init() >= 0, "libsodium does not start");
  const auto [keyFile, afterKey] = orvalen::fuzz::cut(orvalen::fuzz::asText(data, size), '\0');
  const auto [signatureFile, signed_] = orvalen::fuzz::cut(afterKey, '\0');

  for (const std::string& keyText : {base64(keyFile), std::string(keyFile)}) {
    const auto key = orvalen::parseMinisignPublicKey(keyText);
    if (key) check(orvalen::keyIdText(key.value().keyId).size() == 16, "a key id not 16 digits");
    for (const std::string& signatureText : {base64(signatureFile), std::string(signatureFile)}) {
      const auto signature = orvalen::parseMinisignSignature(signatureText);
      if (!key || !signature) continue;
      const orvalen::Status verified =
          orvalen::verifyMinisign(signed_, key.value(), signature.value());
      if (verified) {
        check(key.value().keyId == signature.value().keyId,
              "a signature of another key id accepted");
        if (!signed_.empty()) {
          std::string changed(signed_);
          changed.back() ^= 0x01;
          check(!orvalen::verifyMinisign(changed, key.value(), signature.value()),
                "a changed package still verifies");
        }
      } else {
        check(!verified.error().empty(), "a refused signature without a reason");
      }
    }
  }
  return 0;
}
