/*
 * Implements the vault's four operations over the two files named by VaultPaths. Every operation
 * loads the whole vault file into a vector of SealedEntry, and a missing file counts as no
 * entries. StoreValue and RemoveValue change that vector under a FolderLock and write it back
 * whole through ReplaceFilePrivately. Entries are matched after the INI path is turned into its
 * IniPathKey form, so stored and queried paths compare alike. The key file is read only where a
 * value is sealed or opened; listing and removing work from the clear-text names.
 */
#include "vault.h"

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>

#include "file_io.h"
#include "key_file.h"
#include "value_cipher.h"
#include "vault_error.h"
#include "vault_format.h"

namespace pwvault {
namespace {

// Normalizes only the INI path; how application and setting names compare is left to SameEntry.
EntryName WithIniPathKey(const EntryName& name) {
  return {name.application, name.setting, IniPathKey(name.iniPath)};
}

VaultError NotStored(const EntryName& name) {
  return VaultError(PWVAULT_NOT_STORED, 0, "the vault holds no value for " + DescribeEntry(name));
}

// A vault file that does not exist yet yields no entries rather than an error; one that exists but
// is damaged throws from ParseVault.
std::vector<SealedEntry> LoadEntries(const VaultPaths& paths) {
  std::optional<std::string> bytes = ReadFileIfPresent(paths.vaultFile);
  if (!bytes) return {};
  return ParseVault(*bytes, paths.vaultFile);
}

std::vector<SealedEntry>::iterator FindEntry(std::vector<SealedEntry>& entries, const EntryName& name) {
  return std::find_if(entries.begin(), entries.end(),
                      [&](const SealedEntry& entry) { return SameEntry(entry.name, name); });
}

// A vault without values may get a new key; one with values must keep the key they
// were sealed with, or every one of them would be lost.
SecretBytes KeyForStoring(const VaultPaths& paths, const std::vector<SealedEntry>& entries) {
  try {
    SecretBytes key = ReadKeyFile(paths.keyFile);
    // A key file swapped for another would leave the vault sealed with two keys.
    if (!entries.empty()) OpenValue(key, entries.front());
    return key;
  } catch (const VaultError& error) {
    // Only a missing key file with an empty vault leads to a new key. A missing key with entries,
    // an unreadable key, or a key that fails to open the first entry is rethrown before the vault
    // file is touched.
    if (error.code() != PWVAULT_KEY_FILE_MISSING || !entries.empty()) throw;
    return CreateKeyFile(paths.keyFile);
  }
}

}  // namespace

FoundValue LookupValue(const VaultPaths& paths, const EntryName& query) {
  std::vector<SealedEntry> entries = LoadEntries(paths);
  EntryName forIni = WithIniPathKey(query);
  // The INI-specific search runs only when the normalized path is non-empty; otherwise the
  // fallback below finds the application-wide entry and forIniFile stays false. Example: for
  // export.ini it tries (app, setting, its key), then (app, setting, empty).
  auto found = forIni.iniPath.empty() ? entries.end() : FindEntry(entries, forIni);
  bool forIniFile = found != entries.end();
  if (!forIniFile) found = FindEntry(entries, {query.application, query.setting, {}});
  if (found == entries.end()) throw NotStored(forIni);
  // The key is read only after an entry is found, so a missing entry reports PWVAULT_NOT_STORED
  // even when the key file is absent.
  return {OpenValue(ReadKeyFile(paths.keyFile), *found), forIniFile};
}

void StoreValue(const VaultPaths& paths, const EntryName& name, const SecretBytes& value) {
  // Both argument checks come before EnsurePrivateFolder, so rejected input creates no folder or
  // key file.
  if (name.application.empty() || name.setting.empty()) {
    throw VaultError(PWVAULT_BAD_ARGUMENTS, 0, "an entry needs an application name and a setting name");
  }
  if (value.size() > kMaxValueSize) {
    throw VaultError(PWVAULT_VALUE_TOO_LONG, static_cast<int32_t>(value.size()),
                     "a value may have at most " + std::to_string(kMaxValueSize) + " bytes");
  }
  EntryName stored = WithIniPathKey(name);
  EnsurePrivateFolder(paths.folder);
  // The lock is held from loading to writing, so the vector written back is the one read under the
  // lock.
  FolderLock lock(paths.folder);
  std::vector<SealedEntry> entries = LoadEntries(paths);
  // Sealing comes before any change to entries, so a key problem throws while the file on disk is
  // still as it was.
  SealedEntry sealed = SealValue(KeyForStoring(paths, entries), stored, value);
  auto existing = FindEntry(entries, stored);
  // Replacing in place keeps the entry's position, which is the order ListEntries reports.
  if (existing != entries.end()) {
    *existing = std::move(sealed);
  } else {
    entries.push_back(std::move(sealed));
  }
  ReplaceFilePrivately(paths.vaultFile, SerializeVault(entries));
}

void RemoveValue(const VaultPaths& paths, const EntryName& name) {
  EntryName stored = WithIniPathKey(name);
  std::error_code error;
  // With no folder nothing can be stored, so this answers PWVAULT_NOT_STORED before taking the
  // lock; the error_code overload keeps a failed status query from throwing.
  if (!std::filesystem::is_directory(paths.folder, error)) throw NotStored(stored);
  FolderLock lock(paths.folder);
  std::vector<SealedEntry> entries = LoadEntries(paths);
  auto existing = FindEntry(entries, stored);
  if (existing == entries.end()) throw NotStored(stored);
  // Removing the last entry still writes a vault file holding only the signature and the digest.
  entries.erase(existing);
  ReplaceFilePrivately(paths.vaultFile, SerializeVault(entries));
}

std::vector<EntryName> ListEntries(const VaultPaths& paths) {
  std::vector<EntryName> names;
  // Names come from the clear-text part of the file, so no key is read.
  for (SealedEntry& entry : LoadEntries(paths)) names.push_back(std::move(entry.name));
  return names;
}

}  // namespace pwvault
