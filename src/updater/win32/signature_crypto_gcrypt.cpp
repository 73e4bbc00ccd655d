#include <gcrypt.h>

#include <algorithm>
#include <climits>
#include <memory>

#include "updater/signature_crypto.hpp"

namespace orvalen::signature_crypto {
namespace {

struct SexpDeleter {
  void operator()(gcry_sexp_t sexp) const { gcry_sexp_release(sexp); }
};
using Sexp = std::unique_ptr<gcry_sexp, SexpDeleter>;

// Builds an S-expression from a format whose "%b" each take a length and the bytes.
template <class... Arguments>
Sexp build(const char* format, Arguments... arguments) {
  gcry_sexp_t made = nullptr;
  if (gcry_sexp_build(&made, nullptr, format, arguments...) != 0) return nullptr;
  return Sexp(made);
}

}  // namespace

Status ready() {
  // Once for the process, and thread-safe through the static's initialisation. Only
  // public data passes through here: no secure memory is needed.
  static const bool started = [] {
    if (gcry_check_version(GCRYPT_VERSION) == nullptr) return false;
    gcry_control(GCRYCTL_DISABLE_SECMEM, 0);
    gcry_control(GCRYCTL_INITIALIZATION_FINISHED, 0);
    return true;
  }();
  if (!started)
    return Status::failure(ErrorKind::Unavailable, "libgcrypt ließ sich nicht starten.");
  return success();
}

std::array<std::uint8_t, 64> blake2b512(std::string_view data) {
  std::array<std::uint8_t, 64> hash{};
  if (ready()) gcry_md_hash_buffer(GCRY_MD_BLAKE2B_512, hash.data(), data.data(), data.size());
  return hash;
}

struct Blake2b512::State {
  gcry_md_hd_t hash = nullptr;
};

Blake2b512::Blake2b512() : state_(std::make_unique<State>()) {
  if (ready()) gcry_md_open(&state_->hash, GCRY_MD_BLAKE2B_512, 0);
}
Blake2b512::~Blake2b512() {
  if (state_->hash != nullptr) gcry_md_close(state_->hash);
}

void Blake2b512::update(std::string_view piece) {
  if (state_->hash != nullptr) gcry_md_write(state_->hash, piece.data(), piece.size());
}

std::array<std::uint8_t, 64> Blake2b512::finish() {
  // A library that did not start gives no digest, and no signature verifies over zeros.
  std::array<std::uint8_t, 64> hash{};
  if (state_->hash == nullptr) return hash;
  if (const unsigned char* digest = gcry_md_read(state_->hash, GCRY_MD_BLAKE2B_512)) {
    std::copy(digest, digest + hash.size(), hash.begin());
  }
  return hash;
}

bool verifyEd25519(const std::array<std::uint8_t, 64>& signature, std::string_view message,
                   const std::array<std::uint8_t, 32>& publicKey) {
  // The S-expression lengths are int: a message beyond that is no package of ours.
  if (!ready() || message.size() > INT_MAX) return false;
  const Sexp key = build("(public-key (ecc (curve Ed25519) (flags eddsa) (q %b)))",
                         static_cast<int>(publicKey.size()), publicKey.data());
  const Sexp signed_ =
      build("(sig-val (eddsa (r %b) (s %b)))", 32, signature.data(), 32, signature.data() + 32);
  const Sexp data = build("(data (flags eddsa) (hash-algo sha512) (value %b))",
                          static_cast<int>(message.size()), message.data());
  if (!key || !signed_ || !data) return false;
  return gcry_pk_verify(signed_.get(), data.get(), key.get()) == 0;
}

}  // namespace orvalen::signature_crypto
