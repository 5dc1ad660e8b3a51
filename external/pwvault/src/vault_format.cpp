/*
 * Turns the vault's entry list into file bytes and back. SerializeVault writes the signature, then
 * each entry's names, nonce, ciphertext and tag, with a 4-byte big-endian length before each
 * variable field, and ends with a SHA-256 of everything written. ParseVault checks size, signature
 * and digest before EntryReader walks the body, so a cut or altered file is reported as damaged
 * before any field is used. EncodeName is shared with the value cipher, so the names bound into
 * each ciphertext are exactly the bytes stored in the file.
 */
#include "vault_format.h"

#include <openssl/evp.h>
#include <openssl/sha.h>

#include <algorithm>
#include <cstdint>

#include "vault_error.h"

namespace pwvault {
namespace {

// The explicit length 8 keeps the trailing 0x01 byte inside the view.
constexpr std::string_view kSignature{"PWVAULT\x01", 8};

// Writes the length as 4 bytes, most significant first; for example, 300 becomes 00 00 01 2C.
void AppendLength(std::string& out, std::size_t length) {
  auto value = static_cast<uint32_t>(length);
  for (int shift = 24; shift >= 0; shift -= 8) out += static_cast<char>((value >> shift) & 0xFF);
}

void AppendField(std::string& out, std::string_view field) {
  AppendLength(out, field.size());
  out += field;
}

template <std::size_t N>
void AppendBytes(std::string& out, const std::array<unsigned char, N>& bytes) {
  out.append(reinterpret_cast<const char*>(bytes.data()), N);
}

// Hashes the whole buffer in one call; the size output and engine arguments of EVP_Digest are
// optional and left null.
std::array<unsigned char, SHA256_DIGEST_LENGTH> Digest(std::string_view bytes) {
  std::array<unsigned char, SHA256_DIGEST_LENGTH> digest{};
  if (EVP_Digest(bytes.data(), bytes.size(), digest.data(), nullptr, EVP_sha256(), nullptr) != 1) {
    throw CryptoError("cannot compute the vault file's digest");
  }
  return digest;
}

// Reads the entries of a vault whose digest has been checked.
class EntryReader {
 public:
  EntryReader(std::string_view body, const std::string& path) : rest_(body), path_(path) {}

  bool AtEnd() const { return rest_.empty(); }

  // Fields are read in the order SerializeVault writes them; a read past the end throws through
  // Take, so a partial trailing entry is never returned.
  SealedEntry Next() {
    SealedEntry entry;
    entry.name.application = Field();
    entry.name.setting = Field();
    entry.name.iniPath = Field();
    Bytes(entry.nonce);
    entry.ciphertext = Field();
    Bytes(entry.tag);
    return entry;
  }

 private:
  // Every read goes through here, so a length field larger than what remains throws
  // PWVAULT_VAULT_DAMAGED instead of reading beyond the buffer.
  std::string_view Take(std::size_t n) {
    if (n > rest_.size()) {
      throw VaultError(PWVAULT_VAULT_DAMAGED, 0, "the vault file " + path_ + " is damaged: an entry runs past its end");
    }
    std::string_view taken = rest_.substr(0, n);
    rest_.remove_prefix(n);
    return taken;
  }

  std::string Field() {
    std::string_view length = Take(4);
    std::size_t n = 0;
    // Decodes the big-endian length: bytes 00 00 01 2C give n = 300.
    for (char c : length) n = (n << 8) | static_cast<unsigned char>(c);
    return std::string(Take(n));
  }

  template <std::size_t N>
  void Bytes(std::array<unsigned char, N>& out) {
    std::string_view taken = Take(N);
    std::copy(taken.begin(), taken.end(), out.begin());
  }

  std::string_view rest_;
  // A reference, so the reader must not outlive the path it was given; ParseVault's path parameter
  // outlives the local reader.
  const std::string& path_;
};

}  // namespace

std::string EncodeName(const EntryName& name) {
  std::string out;
  AppendField(out, name.application);
  AppendField(out, name.setting);
  AppendField(out, name.iniPath);
  return out;
}

std::string SerializeVault(const std::vector<SealedEntry>& entries) {
  // The signature is part of the hashed bytes, matching the content ParseVault hashes.
  std::string out(kSignature);
  for (const SealedEntry& entry : entries) {
    out += EncodeName(entry.name);
    AppendBytes(out, entry.nonce);
    AppendField(out, entry.ciphertext);
    AppendBytes(out, entry.tag);
  }
  AppendBytes(out, Digest(out));
  return out;
}

std::vector<SealedEntry> ParseVault(std::string_view bytes, const std::string& path) {
  const std::string damaged = "the vault file " + path + " is damaged: ";
  // An empty vault is exactly signature plus digest, 8 + 32 = 40 bytes, so anything shorter cannot
  // be one.
  if (bytes.size() < kSignature.size() + SHA256_DIGEST_LENGTH) {
    throw VaultError(PWVAULT_VAULT_DAMAGED, 0, damaged + "it is too short to be a vault");
  }
  if (!bytes.starts_with(kSignature)) {
    throw VaultError(PWVAULT_VAULT_DAMAGED, 0, damaged + "it does not begin as a vault file does");
  }
  // The last 32 bytes are the stored digest; everything before them, signature included, is what
  // was hashed.
  std::string_view content = bytes.substr(0, bytes.size() - SHA256_DIGEST_LENGTH);
  std::string_view stored = bytes.substr(content.size());
  auto digest = Digest(content);
  if (stored != std::string_view(reinterpret_cast<const char*>(digest.data()), digest.size())) {
    throw VaultError(PWVAULT_VAULT_DAMAGED, 0, damaged + "its digest does not match (cut short or altered)");
  }
  std::vector<SealedEntry> entries;
  // The body starts after the 8-byte signature; entries are read until nothing remains, so their
  // count follows from the lengths alone.
  EntryReader reader(content.substr(kSignature.size()), path);
  while (!reader.AtEnd()) entries.push_back(reader.Next());
  return entries;
}

}  // namespace pwvault
