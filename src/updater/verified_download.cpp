#include "updater/verified_download.hpp"

#include "updater/minisign_verify.hpp"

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
  ORVALEN_TRY(const auto key, parseMinisignPublicKey(publicKey));
  ORVALEN_TRY(const auto parsed, parseMinisignSignature(signature));
  ORVALEN_CHECK(verifyMinisign(bytes.value(), key, parsed));
  return bytes;
}

}  // namespace orvalen
