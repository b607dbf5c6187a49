#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include <openssl/types.h>

// SHA-256 of bytes given in pieces, computed by the machine's crypto library (libcrypto):
// the digest the medium's catalogue lists for each of its files.
class Sha256 {
 public:
  using Digest = std::array<uint8_t, 32>;

  Sha256();
  void Add(std::span<const uint8_t> bytes);
  // The digest of every byte added; the object takes no more bytes after it.
  [[nodiscard]] Digest Finish();

  [[nodiscard]] static Digest Of(std::span<const uint8_t> bytes);
  // 64 lower-case hex digits, as the catalogue writes a digest.
  [[nodiscard]] static std::string Hex(const Digest& digest);

 private:
  struct ContextRelease {
    void operator()(EVP_MD_CTX* context) const;
  };
  std::unique_ptr<EVP_MD_CTX, ContextRelease> context_;
};
