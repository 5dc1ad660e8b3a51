// The password vault with damaged, truncated, foreign and swapped files: a
// lookup either finds a value that was stored under its names or fails with a
// code and a description, writing nothing past the caller's buffer; removing
// an entry from a vault that reads leaves one that reads, without that entry.
//
// Input: a flags byte, the application, setting and INI path looked up (each
// ended by a zero byte), then bytes. Flags, bits 0-1: 0 the bytes are the
// vault file, 1 the bytes are the key file, 2 the two real files swapped,
// 3 the real vault cut after as many bytes as the input has and the bytes
// appended; bit 2: a vault made of bytes gets the signature and a digest
// that fits; bit 3: the key file may be read by others; bits 4-7: the value
// buffer's size divided by 4.
#include <openssl/evp.h>
#include <openssl/sha.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_input.h"
#include "pwvault.h"
#include "vault.h"
#include "vault_error.h"
#include "vault_format.h"
#include "vault_location.h"

namespace {

namespace fs = std::filesystem;

[[noreturn]] void Fail(const char* what, std::string_view detail = {}) {
  std::fprintf(stderr, "vault fuzzer: %s [%.*s]\n", what, static_cast<int>(detail.size()), detail.data());
  std::abort();
}

const std::vector<std::string> kStoredValues = {"Pa$$w0rd-of-transrep", "value-for-one-ini", "\xcf\xe0\xf0\xee\xeb\xfc"};

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteFile(const std::string& path, std::string_view bytes, mode_t mode) {
  std::ofstream(path, std::ios::binary | std::ios::trunc).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  chmod(path.c_str(), mode);
}

// A real vault with three entries and its key, made once; the lookups run in a
// folder of their own that PWVAULT_DIR names.
struct Vaults {
  std::string vault;
  std::string key;
  pwvault::VaultPaths work;
};

const Vaults& Real() {
  static const Vaults vaults = [] {
    std::string pattern = (fs::temp_directory_path() / "vault-fuzz-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) Fail("cannot make a folder");
    const pwvault::VaultPaths made = pwvault::VaultPathsIn(pattern + "/made");
    const pwvault::EntryName names[] = {
        {"transrep", "TAVO_DB.Password", ""}, {"transrep", "TAVO_DB.Password", "/etc/transrep/transrep.ini"},
        {"\xf2\xf0\xe0\xed\xf1", "TAVO_DB.CertPass", ""}};
    for (std::size_t i = 0; i < kStoredValues.size(); ++i) {
      pwvault::StoreValue(made, names[i], pwvault::SecretBytes(kStoredValues[i].begin(), kStoredValues[i].end()));
    }
    const pwvault::VaultPaths work = pwvault::VaultPathsIn(pattern + "/work");
    fs::create_directory(work.folder);
    setenv("PWVAULT_DIR", work.folder.c_str(), 1);
    return Vaults{ReadAll(made.vaultFile), ReadAll(made.keyFile), work};
  }();
  return vaults;
}

std::string WithDigest(std::string_view body) {
  std::string vault = std::string("PWVAULT\x01", 8) + std::string(body);
  unsigned char digest[SHA256_DIGEST_LENGTH];
  EVP_Digest(vault.data(), vault.size(), digest, nullptr, EVP_sha256(), nullptr);
  return vault + std::string(reinterpret_cast<const char*>(digest), sizeof digest);
}

void PlaceFiles(std::uint8_t flags, std::string_view bytes) {
  const Vaults& real = Real();
  std::string vault = real.vault, key = real.key;
  const std::string made = (flags & 4) != 0 ? WithDigest(bytes) : std::string(bytes);
  switch (flags & 3) {
    case 0: vault = made; break;
    case 1: key = bytes; break;
    case 2: std::swap(vault, key); break;
    case 3: vault = real.vault.substr(0, bytes.size() % (real.vault.size() + 1)) + std::string(bytes); break;
  }
  WriteFile(real.work.vaultFile, vault, 0600);
  WriteFile(real.work.keyFile, key, (flags & 8) != 0 ? 0644 : 0600);
}

void CheckLookup(const std::string& application, const std::string& setting, const std::string& iniPath,
                 std::size_t bufferSize) {
  std::unique_ptr<char[]> buffer(new char[bufferSize + 1]);
  std::int32_t size = static_cast<std::int32_t>(bufferSize);
  const int result = fn_4(application.c_str(), setting.c_str(), iniPath.c_str(), "TAVO_DB", "Password", buffer.get(), &size);
  char description[256];
  std::int32_t extended = 0;
  const int code = fn_1(&extended, description, sizeof description);
  if (std::memchr(description, '\0', sizeof description) == nullptr) Fail("an unterminated description");
  if (result == PWVAULT_FAILED) {
    if (code < PWVAULT_BAD_ARGUMENTS || code > PWVAULT_INTERNAL_FAILURE) Fail("a failure without its code");
    return;
  }
  if (result != PWVAULT_FOUND && result != PWVAULT_FOUND_FOR_INI) Fail("an unknown result");
  if (code != PWVAULT_OK) Fail("a value found with a failure code");
  const std::string value(buffer.get(), static_cast<std::size_t>(size));
  bool stored = false;
  for (const std::string& known : kStoredValues) stored = stored || value == known;
  if (!stored) Fail("a value that was never stored", value);
}

// Removal needs no key: from a vault that reads, it takes exactly the one entry.
void CheckRemoval(const pwvault::EntryName& name) {
  const pwvault::VaultPaths& work = Real().work;
  std::size_t before = 0;
  try {
    before = pwvault::ListEntries(work).size();
    pwvault::RemoveValue(work, name);
  } catch (const pwvault::VaultError&) {
    return;
  }
  if (pwvault::ParseVault(ReadAll(work.vaultFile), work.vaultFile).size() + 1 != before) {
    Fail("removing one entry took another number of them");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::uint8_t flags = data[0];
  const std::vector<std::string_view> parts = fuzzinput::SplitParts(data + 1, size - 1, 4);
  const pwvault::EntryName name{std::string(parts[0]), std::string(parts[1]), std::string(parts[2])};
  PlaceFiles(flags, parts[3]);
  CheckLookup(name.application, name.setting, name.iniPath, (flags >> 4) * std::size_t{4});
  CheckRemoval(name);
  return 0;
}
