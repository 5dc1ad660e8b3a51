/*
 * Reads and creates the vault's key. Reading checks, in order, that the file exists and opens,
 * that group and others have no permission bits, then that it is a regular file of exactly
 * kKeySize bytes. A missing file therefore reports KEY_FILE_MISSING, and a file open to others is
 * refused before its bytes are read.
 */
#include "key_file.h"

#include <fcntl.h>
#include <openssl/rand.h>
#include <sys/stat.h>

#include <cerrno>
#include <string_view>

#include "file_io.h"
#include "value_cipher.h"
#include "vault_error.h"

namespace pwvault {

SecretBytes ReadKeyFile(const std::string& path) {
  UniqueFd fd(open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (!fd.valid() && errno == ENOENT) {
    throw VaultError(PWVAULT_KEY_FILE_MISSING, ENOENT,
                     "the key file " + path + " is missing, so the vault's values cannot be decrypted");
  }
  struct stat st {};
  if (!fd.valid() || fstat(fd.get(), &st) != 0) {
    throw SystemError(PWVAULT_KEY_FILE_UNREADABLE, errno, "cannot read the key file " + path);
  }
  // As ssh does with private keys: a key others could read is not trusted.
  if ((st.st_mode & 077) != 0) {
    // The extended code is the permission bits; for example, mode 0644 gives 420.
    throw VaultError(PWVAULT_KEY_FILE_TOO_OPEN, static_cast<int32_t>(st.st_mode & 07777),
                     "the key file " + path + " may be used by others than its owner; make it mode 0600");
  }
  // Checking the size before reading means a longer or shorter file never yields a partial key.
  if (!S_ISREG(st.st_mode) || st.st_size != static_cast<off_t>(kKeySize)) {
    throw VaultError(PWVAULT_KEY_FILE_UNREADABLE, 0,
                     "the key file " + path + " is not a key of " + std::to_string(kKeySize) + " bytes");
  }
  SecretBytes key(kKeySize);
  if (!ReadExactly(fd.get(), key.data(), key.size())) {
    throw SystemError(PWVAULT_KEY_FILE_UNREADABLE, errno, "cannot read the key file " + path);
  }
  return key;
}

SecretBytes CreateKeyFile(const std::string& path) {
  SecretBytes key(kKeySize);
  // The key comes from OpenSSL's private random generator. If it fails, nothing is written.
  if (RAND_priv_bytes(key.data(), static_cast<int>(key.size())) != 1) throw CryptoError("cannot draw a random key");
  // The new key file is written with mode 0600 through a rename, so a failed write leaves any
  // earlier key file as it was.
  ReplaceFilePrivately(path, std::string_view(reinterpret_cast<const char*>(key.data()), key.size()));
  return key;
}

}  // namespace pwvault
