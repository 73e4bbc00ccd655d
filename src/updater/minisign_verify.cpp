/*
 * Reads minisign public keys and signatures and checks a package, or its BLAKE2b-512 hash, against
 * them. Both come as base64 around a small text, in which the lines for keys and signatures are
 * base64 once more, so parsing decodes twice and checks each length before it copies fixed fields.
 * Verification then goes in a fixed order: the key IDs must match, the package's signature must
 * hold, and last the global signature must cover the trusted comment. verifyMinisign passes
 * prehashed signatures on to verifyMinisignDigest, which also serves a caller that has hashed the
 * package while it arrived.
 */
#include "updater/minisign_verify.hpp"

#include <algorithm>
#include <optional>
#include <vector>

#include "core/base64_decode.hpp"
#include "core/utf8.hpp"
#include "updater/signature_crypto.hpp"

namespace orvalen {
namespace {

// The blank at the end belongs to the prefix; a line without it is refused.
constexpr std::string_view kTrustedPrefix = "trusted comment: ";

// One decoder on every platform: libsodium's takes bytes above 127 for base64 digits
// where char is signed, so a text would read differently on Linux and Windows.
std::optional<std::string> fromBase64(std::string_view text) {
  return decodeStrictBase64(text);
}

// The outer base64 text, with surrounding white space (a line feed pasted along)
// allowed, decoded to UTF-8 text.
std::optional<std::string> decodeText(std::string_view encoded) {
  const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
  while (!encoded.empty() && blank(encoded.front())) encoded.remove_prefix(1);
  while (!encoded.empty() && blank(encoded.back())) encoded.remove_suffix(1);
  auto text = fromBase64(encoded);
  // A text that toValidUtf8 would change is refused, not taken over in its changed form.
  if (!text || toValidUtf8(*text) != *text) return std::nullopt;
  return text;
}

// Lines ended by LF or CR LF; the last line may lack its ending.
std::vector<std::string_view> lines(std::string_view text) {
  // The views point into `text`, so the decoded string must outlive them. "a\r\nb" gives "a" and
  // "b"; "a\n" gives just "a", with no empty line after it, which matters where lines are counted.
  std::vector<std::string_view> result;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    if (line.ends_with('\r')) line.remove_suffix(1);
    result.push_back(line);
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  return result;
}

// Reads N bytes without looking at the size of `from`; callers check the decoded length first.
template <std::size_t N>
void copyBytes(std::string_view from, std::array<std::uint8_t, N>& to) {
  std::copy_n(reinterpret_cast<const std::uint8_t*>(from.data()), N, to.begin());
}

}  // namespace

std::string keyIdText(const std::array<std::uint8_t, 8>& keyId) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string text;
  // Goes from the last byte to the first, since the ID is a little-endian number: bytes 01 00 00
  // 00 00 00 00 00 read "0000000000000001".
  for (auto it = keyId.rbegin(); it != keyId.rend(); ++it) {
    text += kHex[*it >> 4];
    text += kHex[*it & 0x0F];
  }
  return text;
}

Result<MinisignPublicKey> parseMinisignPublicKey(std::string_view encoded) {
  using Parsed = Result<MinisignPublicKey>;
  const auto invalid = [](const std::string& why) {
    return Parsed::failure(ErrorKind::InvalidArgument,
                           "Der öffentliche Update-Schlüssel ist ungültig: " + why + ".");
  };
  const auto text = decodeText(encoded);
  if (!text) return invalid("kein Base64-kodierter Text");
  const auto keyLines = lines(*text);
  // The first line is a comment and is not looked at; the key stands in the second.
  if (keyLines.size() < 2) return invalid("die Schlüsselzeile fehlt");
  const auto key = fromBase64(keyLines[1]);
  // 42 bytes are 2 for the algorithm, 8 for the key ID and 32 for the Ed25519 key. The check must
  // come before the indexing and copying below.
  if (!key || key->size() != 42) return invalid("die Schlüsselzeile hat nicht 42 Byte");
  if ((*key)[0] != 'E' || ((*key)[1] != 'd' && (*key)[1] != 'D')) {
    return invalid("unbekanntes Verfahren");
  }
  MinisignPublicKey parsed;
  copyBytes(std::string_view(*key).substr(2, 8), parsed.keyId);
  copyBytes(std::string_view(*key).substr(10, 32), parsed.key);
  return parsed;
}

Result<MinisignSignature> parseMinisignSignature(std::string_view encoded) {
  using Parsed = Result<MinisignSignature>;
  const auto invalid = [](const std::string& why) {
    return Parsed::failure(ErrorKind::InvalidData,
                           "Die Signatur des Updates ist ungültig: " + why + ".");
  };
  const auto text = decodeText(encoded);
  if (!text) return invalid("kein Base64-kodierter Text");
  const auto signatureLines = lines(*text);
  // The four lines are a comment that is not looked at, the signature, the trusted comment and the
  // global signature.
  if (signatureLines.size() != 4) return invalid("sie hat nicht vier Zeilen");
  const auto signature = fromBase64(signatureLines[1]);
  // 74 bytes are 2 for the algorithm, 8 for the key ID and 64 for the signature.
  if (!signature || signature->size() != 74) return invalid("die Signaturzeile hat nicht 74 Byte");
  MinisignSignature parsed;
  if ((*signature)[0] != 'E' || ((*signature)[1] != 'd' && (*signature)[1] != 'D')) {
    return invalid("unbekanntes Verfahren");
  }
  // "ED" means that the BLAKE2b-512 hash was signed, "Ed" the package's own bytes. This decides
  // what the verifying functions feed to Ed25519.
  parsed.prehashed = (*signature)[1] == 'D';
  copyBytes(std::string_view(*signature).substr(2, 8), parsed.keyId);
  copyBytes(std::string_view(*signature).substr(10, 64), parsed.signature);
  if (!signatureLines[2].starts_with(kTrustedPrefix)) {
    return invalid("der vertrauenswürdige Kommentar fehlt");
  }
  // Kept without its prefix, because the global signature covers only the words after it.
  parsed.trustedComment = std::string(signatureLines[2].substr(kTrustedPrefix.size()));
  const auto global = fromBase64(signatureLines[3]);
  if (!global || global->size() != 64) return invalid("die globale Signatur hat nicht 64 Byte");
  copyBytes(std::string_view(*global), parsed.globalSignature);
  return parsed;
}

namespace {

Status checkKeyId(const MinisignPublicKey& key, const MinisignSignature& signature) {
  ORVALEN_TRY(signature_crypto::ready());
  // Compared first so that a package signed with another key is reported as such, and not as a
  // changed package. A matching ID proves nothing yet; the signatures decide.
  if (signature.keyId != key.keyId) {
    return Status::failure(ErrorKind::Refused,
                           "Das Update ist mit einem anderen Schlüssel signiert (Schlüssel-ID " +
                               keyIdText(signature.keyId) + ", erwartet " + keyIdText(key.keyId) +
                               ").");
  }
  return success();
}

// The common end of both ways of verifying: `verified` is the result for the package itself, and
// only if it holds is the trusted comment checked.
Status checkSignedParts(bool verified, const MinisignPublicKey& key,
                        const MinisignSignature& signature) {
  if (!verified) {
    return Status::failure(
        ErrorKind::InvalidData,
        "Die Signatur passt nicht zum heruntergeladenen Update: das Paket wurde verändert.");
  }
  // The signed message is the 64 signature bytes followed directly by the comment. This ties the
  // comment to this one signature, so one taken from another release fails.
  std::string message(signature.signature.begin(), signature.signature.end());
  message += signature.trustedComment;
  if (!signature_crypto::verifyEd25519(signature.globalSignature, message, key.key)) {
    return Status::failure(
        ErrorKind::InvalidData,
        "Die globale Signatur des Updates stimmt nicht: der vertrauenswürdige Kommentar wurde "
        "verändert.");
  }
  return success();
}

}  // namespace

Status verifyMinisign(std::string_view data, const MinisignPublicKey& key,
                      const MinisignSignature& signature) {
  // A prehashed signature is checked against the hash of `data`; the digest function then checks
  // the key ID itself.
  if (signature.prehashed)
    return verifyMinisignDigest(signature_crypto::blake2b512(data), key, signature);
  ORVALEN_TRY(checkKeyId(key, signature));
  return checkSignedParts(signature_crypto::verifyEd25519(signature.signature, data, key.key), key,
                          signature);
}

Status verifyMinisignDigest(const std::array<std::uint8_t, 64>& hash, const MinisignPublicKey& key,
                            const MinisignSignature& signature) {
  ORVALEN_TRY(checkKeyId(key, signature));
  // A signature over the whole package cannot be checked from its hash, so it is refused here with
  // a reason of its own instead of failing as a changed package.
  if (!signature.prehashed) {
    return Status::failure(ErrorKind::Refused,
                           "Die Signatur gilt dem ganzen Paket, nicht seinem BLAKE2b-512-Wert.");
  }
  // The message is the 64 raw bytes of the hash, not its hexadecimal text.
  const bool verified = signature_crypto::verifyEd25519(
      signature.signature,
      std::string_view(reinterpret_cast<const char*>(hash.data()), hash.size()), key.key);
  return checkSignedParts(verified, key, signature);
}

}  // namespace orvalen
