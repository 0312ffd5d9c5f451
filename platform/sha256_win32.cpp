/*
 * Windows Sha256 built on CNG: one shared provider handle, a hash object per instance that
 * collects data in pieces, and a fresh object after each digest.
 */
#include <windows.h>
// After windows.h, which it needs.
#include <bcrypt.h>

#include <algorithm>
#include <stdexcept>

#include "platform/sha256.h"

namespace platform {
namespace {

// Any failing CNG status becomes std::runtime_error.
void check(NTSTATUS status) {
  if (!BCRYPT_SUCCESS(status)) throw std::runtime_error("SHA-256 failed in the system's CNG library");
}

// Opening the provider is costly, and one handle serves every thread.
BCRYPT_ALG_HANDLE sha256Provider() {
  // Made once, even with many threads, by the static initialisation; the handle is never closed.
  static const BCRYPT_ALG_HANDLE provider = [] {
    BCRYPT_ALG_HANDLE opened = nullptr;
    check(BCryptOpenAlgorithmProvider(&opened, BCRYPT_SHA256_ALGORITHM, nullptr, 0));
    return opened;
  }();
  return provider;
}

}  // namespace

struct Sha256::State {
  // Null when no hash object is open.
  BCRYPT_HASH_HANDLE hash = nullptr;

  // Throws if no hash object could be made, leaving `hash` null.
  void start() { check(BCryptCreateHash(sha256Provider(), &hash, nullptr, 0, nullptr, 0, 0)); }
  void stop() {
    // Safe to call twice, since the handle is cleared.
    if (hash) BCryptDestroyHash(hash);
    hash = nullptr;
  }
  ~State() { stop(); }
};

Sha256::Sha256() : state_(std::make_unique<State>()) { state_->start(); }
Sha256::~Sha256() = default;
Sha256::Sha256(Sha256&&) noexcept = default;
Sha256& Sha256::operator=(Sha256&&) noexcept = default;

void Sha256::update(std::span<const std::uint8_t> bytes) {
  // The length is a ULONG: larger spans go in pieces.
  constexpr std::size_t kPiece = std::size_t{1} << 30;
  while (!bytes.empty()) {
    const std::size_t length = std::min(bytes.size(), kPiece);
    // The cast only satisfies BCryptHashData's non-const parameter.
    check(BCryptHashData(state_->hash, const_cast<PUCHAR>(bytes.data()), static_cast<ULONG>(length), 0));
    bytes = bytes.subspan(length);
  }
}

Sha256::Digest Sha256::finish() {
  Digest digest{};
  // A finished CNG hash object cannot take more data, so it is destroyed and a new one started to
  // begin empty.
  check(BCryptFinishHash(state_->hash, digest.data(), static_cast<ULONG>(digest.size()), 0));
  state_->stop();
  state_->start();
  return digest;
}

}  // namespace platform
