#include <openssl/crypto.h>
#include <openssl/evp.h>

#include <stdexcept>

#include "platform/sha256.h"

namespace platform {

namespace {

// Fetched once: with EVP_sha256() libcrypto looks the method up by name at
// every start, a cost that shows when thousands of small members are hashed.
// Nor does it need the configuration file or the table of every cipher and
// digest that libcrypto otherwise sets up first: a short run, such as
// `uakm picture` of one picture, spent more time on them than on its work.
const EVP_MD* sha256Method() {
  static EVP_MD* const method = [] {
    OPENSSL_init_crypto(OPENSSL_INIT_NO_LOAD_CONFIG | OPENSSL_INIT_NO_ADD_ALL_CIPHERS | OPENSSL_INIT_NO_ADD_ALL_DIGESTS,
                        nullptr);
    return EVP_MD_fetch(nullptr, "SHA256", nullptr);
  }();
  return method;
}

}  // namespace

struct Sha256::State {
  struct FreeContext {
    void operator()(EVP_MD_CTX* freed) const { EVP_MD_CTX_free(freed); }
  };
  std::unique_ptr<EVP_MD_CTX, FreeContext> context{EVP_MD_CTX_new()};

  void start() {
    if (!context || !sha256Method() || EVP_DigestInit_ex(context.get(), sha256Method(), nullptr) != 1)
      throw std::runtime_error("SHA-256 is not available from libcrypto");
  }
};

Sha256::Sha256() : state_(std::make_unique<State>()) { state_->start(); }
Sha256::~Sha256() = default;
Sha256::Sha256(Sha256&&) noexcept = default;
Sha256& Sha256::operator=(Sha256&&) noexcept = default;

void Sha256::update(std::span<const std::uint8_t> bytes) {
  if (EVP_DigestUpdate(state_->context.get(), bytes.data(), bytes.size()) != 1)
    throw std::runtime_error("SHA-256 failed in libcrypto");
}

Sha256::Digest Sha256::finish() {
  Digest digest{};
  unsigned int length = 0;
  if (EVP_DigestFinal_ex(state_->context.get(), digest.data(), &length) != 1 || length != digest.size())
    throw std::runtime_error("SHA-256 failed in libcrypto");
  state_->start();
  return digest;
}

}  // namespace platform
