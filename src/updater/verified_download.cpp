/*
 * Fetches an update package and hands out its path only after its signature and then the signed
 * statement about it have been accepted. The download also yields the size and digest that the
 * signature check uses. A failure in the download or a check removes the file and passes the error
 * on.
 */
#include "updater/verified_download.hpp"

#include "updater/minisign_verify.hpp"
#include "updater/signed_release.hpp"
#include "updater/updater_paths.hpp"
#include "updater/updater_workdir.hpp"

namespace orvalen {
namespace fs = std::filesystem;
namespace {

// A signature over the package's bytes themselves ("Ed") needs them all at once: only
// for packages this small is that done.
constexpr std::uint64_t kMaxWholeSignedBytes = 64u * 1024 * 1024;

// A prehashed signature is checked against the digest that came with the download, so the file is
// not read again. Otherwise the whole file is loaded into memory: exactly 67,108,864 bytes still
// pass the limit, one more is refused.
Status verifyFile(const fs::path& file, const DownloadedFile& received,
                  const std::string& publicKey, const std::string& signatureText) {
  const auto key = ORVALEN_TRY(parseMinisignPublicKey(publicKey));
  const auto signature = ORVALEN_TRY(parseMinisignSignature(signatureText));
  if (signature.prehashed) return verifyMinisignDigest(received.blake2b, key, signature);
  if (received.size > kMaxWholeSignedBytes) {
    return Status::failure(ErrorKind::TooLarge,
                           "Das Update ist ohne Hash-Vorstufe signiert und größer als " +
                               std::to_string(kMaxWholeSignedBytes / (1024 * 1024)) +
                               " MiB; es wird nicht geprüft.");
  }
  const std::string bytes = ORVALEN_TRY(readWholeFile(file));
  return verifyMinisign(bytes, key, signature);
}

}  // namespace

Result<VerifiedPackage> downloadVerified(const PackageDownload& package, const HttpOptions& options,
                                         const ProgressSink& progress) {
  using Answer = Result<VerifiedPackage>;
  // A build without a key can never accept a package: refuse before downloading it.
  if (package.publicKey.empty()) {
    return Answer::failure(
        ErrorKind::Unavailable,
        "Für Updates ist kein öffentlicher Schlüssel eingerichtet; ein Update kann nicht geprüft "
        "und daher nicht installiert werden.");
  }
  const fs::path folder = ORVALEN_TRY(createWorkingFolder(package.appName, package.version));
  const fs::path file = folder / pathFromUtf8(package.appName + "-" + package.version + "-paket");
  // The steps run in a lambda called on the spot, so that a failing ORVALEN_TRY leaves only the
  // lambda and still reaches the cleanup below.
  const auto checked = [&]() -> Status {
    const DownloadedFile received =
        ORVALEN_TRY(downloadToFile(package.url, options, progress, file, package.maxBytes));
    ORVALEN_TRY(verifyFile(file, received, package.publicKey, package.signature));
    // The comment is evaluated only after verifyFile has accepted the signature. A valid signature
    // alone does not show that the package is the one offered: it could belong to another version,
    // application, architecture or kind.
    const auto signature = ORVALEN_TRY(parseMinisignSignature(package.signature));
    const SignedRelease release = ORVALEN_TRY(readSignedRelease(signature.trustedComment));
    return checkSignedRelease(release, {.offered = package.version,
                                        .running = package.runningVersion,
                                        .app = package.copyApp,
                                        .arch = package.copyArch,
                                        .kind = package.copyKind});
  }();
  if (!checked) {
    // An error from the removal is dropped so that the caller learns why the package was refused.
    // If the download left no file, remove has nothing to do and reports no error.
    std::error_code ignored;
    fs::remove(file, ignored);
    return std::move(checked).failed();
  }

  return VerifiedPackage{folder, file};
}

}  // namespace orvalen
