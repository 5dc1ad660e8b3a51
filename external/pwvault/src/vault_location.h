// Where the vault lives: the folder and the two files in it.
#pragma once

#include <string>

namespace pwvault {

struct VaultPaths {
  std::string folder;
  std::string vaultFile;  // the encrypted values
  std::string keyFile;    // the key that encrypts them
};

// The files inside a given folder.
VaultPaths VaultPathsIn(const std::string& folder);

// The folder named by PWVAULT_DIR, else "pwvault.d" beside the running executable,
// so that a program and the tool installed beside it share one vault.
// Throws PWVAULT_VAULT_UNREADABLE when neither can be had.
VaultPaths LocateVault();

}  // namespace pwvault
