/*
 * Picks the vault folder, from PWVAULT_DIR when it is set and non-empty, else pwvault.d in the
 * program's folder, and names the vault and key files inside it.
 */
#include "vault_location.h"

#include <cstdlib>

#include "compat/paths.h"
#include "vault_error.h"

namespace pwvault {

VaultPaths VaultPathsIn(const std::string& folder) {
  return {folder, folder + "/vault.dat", folder + "/vault.key"};
}

VaultPaths LocateVault() {
  const char* named = std::getenv("PWVAULT_DIR");
  if (named != nullptr && *named != '\0') return VaultPathsIn(named);
  std::string programDir = compat::GetProgramDir();
  // An empty result means the program's folder could not be determined.
  if (programDir.empty()) {
    throw VaultError(PWVAULT_VAULT_UNREADABLE, 0,
                     "cannot find the program's folder to locate the vault; set PWVAULT_DIR");
  }
  return VaultPathsIn(programDir + "/pwvault.d");
}

}  // namespace pwvault
