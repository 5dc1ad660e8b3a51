// The key carrier (PSE): a directory that holds a master key protected by the
// carrier's password and private keys sealed under the master key.
//
//   kek.opq    how the key-encryption key is derived from the password (scrypt cost)
//   mk.db3     the carrier's identity, the salt of that derivation and the master key
//              sealed under the key-encryption key
//   masks.db3  the index of key objects (file, algorithm, public key digest), sealed under the master key
//   rand.opq   seed bytes for the random generator, replaced each time they are used
//   keys/      one sealed file per private key, naming the digest of its public key
//
// Every sealed object is AES-256-GCM with the carrier's identity as associated data,
// so an object moved from another carrier, or altered, does not open. A private key
// is never written in the clear.
//
// The directory and keys/ have mode 0700, every file 0600: each operation that writes
// the carrier sets them, also on one made or copied with looser modes (a sticky
// directory such as /tmp, shared by design, keeps its own). A file is
// written whole beside its old self and renamed over it, and the directory synced.
#pragma once

#include <array>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "pse/carrier_error.h"
#include "pse/openssl_ptr.h"
#include "pse/secret_bytes.h"

namespace pse {
struct ScryptCost;
}

namespace pse {

inline constexpr const char* kKeysDirectory = "keys";
inline constexpr const char* kKekFile = "kek.opq";
inline constexpr const char* kMasksFile = "masks.db3";
inline constexpr const char* kMasterKeyFile = "mk.db3";
inline constexpr const char* kRandomSeedFile = "rand.opq";

// True when the directory holds any object of a carrier: one of the four files, or
// anything in keys/.
bool HoldsKeyObjects(const std::filesystem::path& directory);

// Replaces the carrier objects of `to` with copies of those of `from` (both are
// sealed, so no password is needed). `to` may be missing, a directory, or an empty
// file (a name reserved with mkstemp). Throws kNotACarrier, kReadFailed, kWriteFailed.
void CopyCarrier(const std::filesystem::path& from, const std::filesystem::path& to);

// Overwrites every carrier object with zeros and removes it; the directory goes too
// when nothing else is left in it. Throws kWriteFailed.
void EraseCarrier(const std::filesystem::path& directory);

// The seed bytes of rand.opq, which are replaced with fresh ones at once so that no
// seed is used twice (a carrier that cannot be written keeps its seed and its modes).
// Throws kNotACarrier, kDamaged.
SecretBytes ExchangeRandomSeed(const std::filesystem::path& directory);

// True when the key object is sealed with a password of its own besides the carrier's
// master key. Throws kDamaged.
bool KeyObjectHasOwnPassword(std::string_view object);

class KeyCarrier {
 public:
  using Identity = std::array<unsigned char, 16>;

  // Makes a new, empty carrier, opened. Throws kAlreadyHoldsKeys, kWriteFailed.
  static KeyCarrier Create(const std::filesystem::path& directory, const SecretBytes& password);

  // Throws kNotACarrier, kDamaged, kWrongPassword.
  static KeyCarrier Open(const std::filesystem::path& directory, const SecretBytes& password);

  // Seals the master key under a key derived from the new password. Only mk.db3 is
  // replaced, by one rename, so an interrupted change leaves a carrier that the old
  // password or the new one opens. Throws kNotACarrier, kDamaged, kWriteFailed.
  void ChangePassword(const SecretBytes& new_password);

  // Seals the private key into `file`, or into keys/ under a name made from its public
  // key when file is empty, and records it in the index. own_password, when not null,
  // is needed besides the carrier's to open the object again. Returns the file written.
  std::filesystem::path StoreKey(EVP_PKEY* key, const SecretBytes* own_password, const std::filesystem::path& file);

  // A key object sealed under another file name opens with the carrier's keys all the
  // same, so when the index lists `file`, the object must hold the key listed there:
  // one swapped with or copied over another is kDamaged. A file the index does not list
  // (a copy kept elsewhere) is not compared.
  // Throws kNotACarrier, kDamaged, kWrongPassword (wrong own password, or an object of
  // another carrier), kKeyFailure.
  KeyPtr LoadKey(const std::filesystem::path& file, const SecretBytes* own_password) const;

  // The same for a key object's bytes read from `file`; an empty file stands for an
  // object handed over in memory, which has no name to compare with the index.
  KeyPtr OpenKeyObject(std::string_view object, const std::filesystem::path& file,
                       const SecretBytes* own_password) const;

  // The key objects of the index, oldest first.
  std::vector<std::filesystem::path> KeyFiles() const;

  const std::filesystem::path& directory() const { return directory_; }

 private:
  KeyCarrier(std::filesystem::path directory, Identity identity, SecretBytes master_key)
      : directory_(std::move(directory)), identity_(identity), master_key_(std::move(master_key)) {}

  // The key that seals one key object; own_cost and own_password go together.
  SecretBytes ObjectKey(const ScryptCost* own_cost, const SecretBytes* own_password) const;
  // Throws kDamaged when the index lists the file with another public key digest.
  void CheckAgainstIndex(const std::filesystem::path& file, std::string_view public_key_digest) const;
  std::string ReadIndex() const;
  void WriteIndex(const std::string& index) const;

  std::filesystem::path directory_;
  Identity identity_;
  SecretBytes master_key_;
};

}  // namespace pse
