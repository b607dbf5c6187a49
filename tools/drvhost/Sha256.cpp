/*
 * Turns libcrypto's digest calls into one object that gives one digest: construct it, Add the
 * bytes in as many pieces as they come, then Finish once. A failed call becomes a
 * std::runtime_error instead of a status, and Of goes through the three steps for bytes already in
 * memory.
 */
#include "Sha256.h"

#include <stdexcept>

#include <openssl/evp.h>

namespace {

// The library fails only when it cannot allocate or is broken: no input makes it fail.
void Require(int answer, const char* step) {
  if (answer != 1) throw std::runtime_error(std::string("SHA-256: the crypto library failed to ") + step);
}

}  // namespace

void Sha256::ContextRelease::operator()(EVP_MD_CTX* context) const { EVP_MD_CTX_free(context); }

Sha256::Sha256() : context_(EVP_MD_CTX_new()) {
  if (!context_) throw std::runtime_error("SHA-256: the crypto library failed to make a context");
  Require(EVP_DigestInit_ex(context_.get(), EVP_sha256(), nullptr), "start a digest");
}

void Sha256::Add(std::span<const uint8_t> bytes) {
  Require(EVP_DigestUpdate(context_.get(), bytes.data(), bytes.size()), "take bytes");
}

Sha256::Digest Sha256::Finish() {
  Digest digest{};
  unsigned int size = 0;
  Require(EVP_DigestFinal_ex(context_.get(), digest.data(), &size), "end a digest");
  // A digest is returned only when the library reports that it filled all 32 bytes.
  if (size != digest.size()) throw std::runtime_error("SHA-256: the crypto library gave a digest of another size");
  return digest;
}

Sha256::Digest Sha256::Of(std::span<const uint8_t> bytes) {
  Sha256 sha;
  sha.Add(bytes);
  return sha.Finish();
}

std::string Sha256::Hex(const Digest& digest) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string hex;
  hex.reserve(2 * digest.size());
  for (const uint8_t byte : digest) {
    // The high four bits come first, so 0x5A gives "5a" and 0x05 keeps its zero as "05".
    hex += kDigits[byte >> 4];
    hex += kDigits[byte & 0x0F];
  }
  return hex;
}
