/*
 * Fetches an update package and hands its bytes out only once their minisign signature matches the
 * configured public key. The steps run strictly in turn, and the first one to fail supplies the
 * error.
 */
#include "services/verified_download.hpp"

#include "services/minisign_verify.hpp"

namespace orvalen {

Result<std::string> downloadVerified(const std::string& url, const std::string& signature,
                                     const std::string& publicKey, const HttpOptions& options,
                                     const ProgressSink& progress) {
  using Answer = Result<std::string>;
  // A build without a key can never accept a package: refuse before downloading it.
  if (publicKey.empty()) {
    return Answer::failure(
        "Für Updates ist kein öffentlicher Schlüssel eingerichtet; ein Update kann nicht geprüft "
        "und daher nicht installiert werden.");
  }
  auto bytes = downloadPackage(url, options, progress);
  if (!bytes) return bytes;
  const auto key = parseMinisignPublicKey(publicKey);
  if (!key) return Answer::failure(key.error());
  const auto parsed = parseMinisignSignature(signature);
  if (!parsed) return Answer::failure(parsed.error());
  // The signature covers the bytes exactly as received, so nothing may alter them between download
  // and check. On failure they are dropped, and the caller gets just the error text.
  if (const Status verified = verifyMinisign(bytes.value(), key.value(), parsed.value());
      !verified) {
    return Answer::failure(verified.error());
  }
  return bytes;
}

}  // namespace orvalen
