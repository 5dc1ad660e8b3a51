// A vault or key file that is damaged, missing or unsafe: fn_4 fails with a code
// of its own (never 8, which would send the program to its INI password) and a
// description that names the problem and never the value.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <openssl/rand.h>
#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <utility>

#include "vault_error.h"
#include "vault_fixture.h"
#include "vault_format.h"

namespace pwvault_test {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;
using testsupport::ReadBytes;
using testsupport::WriteBytes;

// A value distinctive enough that any copy of it in an error description is caught by the
// HasSubstr checks.
const std::string kSecret = "Do-Not-Reveal-42";

void CutTo(const std::string& path, std::size_t size) { WriteBytes(path, ReadBytes(path).substr(0, size)); }

// XOR with 1 changes exactly one bit, so the file keeps its length and only the signature or
// digest check can notice.
void FlipByteAt(const std::string& path, std::size_t offset) {
  std::string bytes = ReadBytes(path);
  bytes[offset] = static_cast<char>(bytes[offset] ^ 0x01);
  WriteBytes(path, bytes);
}

// A random key of the right 32-byte size, so the key file itself is accepted and only decryption
// shows it is the wrong one.
void WriteOtherKey(const pwvault::VaultPaths& paths) {
  std::string key(32, '\0');
  ASSERT_EQ(RAND_bytes(reinterpret_cast<unsigned char*>(key.data()), 32), 1);
  WriteBytes(paths.keyFile, key);
}

// Moves each value under the other's names, with a digest that fits again.
void SwapNames(const pwvault::VaultPaths& paths) {
  // Uses the vault's own parser and writer, so the digest is recomputed and only the associated
  // data bound into each value can reveal the move.
  std::vector<pwvault::SealedEntry> entries = pwvault::ParseVault(ReadBytes(paths.vaultFile), paths.vaultFile);
  ASSERT_EQ(entries.size(), 2u);
  std::swap(entries[0].name, entries[1].name);
  WriteBytes(paths.vaultFile, pwvault::SerializeVault(entries));
}

// One damage case: its test name, what it does to the files, and the code fn_4 must report
// afterwards.
struct Damage {
  const char* name;
  std::function<void(const pwvault::VaultPaths&)> apply;
  int code;
};

// Lets gtest print a case by its name instead of by its bytes.
void PrintTo(const Damage& damage, std::ostream* out) { *out << damage.name; }

class DamagedVault : public VaultTest, public ::testing::WithParamInterface<Damage> {};

TEST_P(DamagedVault, FailsWithItsOwnCodeAndWithoutTheValue) {
  // Two entries are stored so SwapNames has a pair to exchange.
  Store("transrep", "TAVO_DB.Password", kSecret);
  Store("transrep", "TAVO_DB.CertPass", "second-value");
  GetParam().apply(paths);

  EXPECT_EQ(Ask("transrep", "TAVO_DB.Password").result, PWVAULT_FAILED);
  LastError error = GetLastError();
  EXPECT_EQ(error.code, GetParam().code) << error.description;
  EXPECT_FALSE(error.description.empty());
  // The description may name the entry but must never contain the stored value.
  EXPECT_THAT(error.description, Not(HasSubstr(kSecret)));
}

std::size_t SizeOf(const std::string& path) { return ReadBytes(path).size(); }

INSTANTIATE_TEST_SUITE_P(
    Cases, DamagedVault,
    ::testing::Values(
        Damage{"ShortByOneByte", [](auto& p) { CutTo(p.vaultFile, SizeOf(p.vaultFile) - 1); }, PWVAULT_VAULT_DAMAGED},
        Damage{"CutInHalf", [](auto& p) { CutTo(p.vaultFile, SizeOf(p.vaultFile) / 2); }, PWVAULT_VAULT_DAMAGED},
        Damage{"Empty", [](auto& p) { CutTo(p.vaultFile, 0); }, PWVAULT_VAULT_DAMAGED},
        Damage{"ByteFlippedInTheMiddle", [](auto& p) { FlipByteAt(p.vaultFile, SizeOf(p.vaultFile) / 2); },
               PWVAULT_VAULT_DAMAGED},
        Damage{"ByteFlippedInTheDigest", [](auto& p) { FlipByteAt(p.vaultFile, SizeOf(p.vaultFile) - 1); },
               PWVAULT_VAULT_DAMAGED},
        Damage{"SignatureAltered", [](auto& p) { FlipByteAt(p.vaultFile, 0); }, PWVAULT_VAULT_DAMAGED},
        Damage{"NotAVaultAtAll",
               [](auto& p) { WriteBytes(p.vaultFile, "[TAVO_DB]\nPassword=what the vault should hold\n"); },
               PWVAULT_VAULT_DAMAGED},
        Damage{"VaultIsAFolder",
               [](auto& p) {
                 // The directory takes the vault file's place, so reading fails as unreadable
                 // rather than as damaged content.
                 std::filesystem::remove(p.vaultFile);
                 std::filesystem::create_directory(p.vaultFile);
               },
               PWVAULT_VAULT_UNREADABLE},
        Damage{"ValuesMovedUnderOtherNames", SwapNames, PWVAULT_DECRYPTION_FAILED},
        Damage{"OtherKeyFile", WriteOtherKey, PWVAULT_DECRYPTION_FAILED},
        Damage{"KeyFileMissing", [](auto& p) { std::filesystem::remove(p.keyFile); }, PWVAULT_KEY_FILE_MISSING},
        Damage{"KeyFileCutShort", [](auto& p) { CutTo(p.keyFile, 16); }, PWVAULT_KEY_FILE_UNREADABLE},
        Damage{"KeyFileReadableByGroup", [](auto& p) { chmod(p.keyFile.c_str(), 0640); },
               PWVAULT_KEY_FILE_TOO_OPEN}),
    [](const auto& info) { return std::string(info.param.name); });

class StoreOverDamage : public VaultTest {
 protected:
  // Turns a throwing Store into the error's code, PWVAULT_OK when it succeeds.
  int CodeOfStoring(const std::string& setting, std::string_view value) {
    try {
      Store("transrep", setting, value);
      return PWVAULT_OK;
    } catch (const pwvault::VaultError& error) {
      return error.code();
    }
  }
};

// The wrong key is caught by opening the first entry before sealing, so the vault file stays byte
// for byte as it was.
TEST_F(StoreOverDamage, DoesNotSealValuesWithAnotherKey) {
  Store("transrep", "TAVO_DB.Password", kSecret);
  WriteOtherKey(paths);
  std::string before = ReadBytes(paths.vaultFile);
  EXPECT_EQ(CodeOfStoring("TAVO_DB.CertPass", "new-value"), PWVAULT_DECRYPTION_FAILED);
  EXPECT_EQ(ReadBytes(paths.vaultFile), before);
}

// With values already stored, a missing key file must not be replaced by a fresh one, which would
// leave the old values unopenable.
TEST_F(StoreOverDamage, DoesNotMakeANewKeyForAVaultThatHasValues) {
  Store("transrep", "TAVO_DB.Password", kSecret);
  std::filesystem::remove(paths.keyFile);
  EXPECT_EQ(CodeOfStoring("TAVO_DB.CertPass", "new-value"), PWVAULT_KEY_FILE_MISSING);
  EXPECT_FALSE(std::filesystem::exists(paths.keyFile));
}

}  // namespace
}  // namespace pwvault_test
