/*
 * Tests KeyCarrier end to end on real directories. It covers storing and loading keys under the
 * carrier password and an optional own password, password change, the file modes every write
 * leaves, copying, erasing and random-seed exchange. Each test works in a fresh TempDir, makes
 * carriers with Create and reopens them with Open. Keys are compared with EVP_PKEY_eq, which
 * returns 1 for equal keys. Several tests read the carrier's files directly to check what was
 * written to disk.
 */
#include "pse/key_carrier.h"

#include <gtest/gtest.h>
#include <openssl/evp.h>
#include <openssl/x509.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <map>
#include <sstream>
#include <string>

#include "pse/gost_engine.h"
#include "temp_dir.h"

namespace pse {
namespace {

namespace fs = std::filesystem;

// A 512-bit GOST key with parameter set "A". The engine must be loaded before that key type can be
// used. On failure the test is marked failed and a null key is returned.
KeyPtr NewGostKey() {
  EnsureGostEngine();
  KeyContextPtr context(EVP_PKEY_CTX_new_id(NID_id_GostR3410_2012_512, nullptr));
  EVP_PKEY* key = nullptr;
  EXPECT_TRUE(context && EVP_PKEY_keygen_init(context.get()) == 1 &&
              EVP_PKEY_CTX_ctrl_str(context.get(), "paramset", "A") == 1 &&
              EVP_PKEY_keygen(context.get(), &key) == 1);
  return KeyPtr(key);
}

// DER of the key's PKCS#8 PrivateKeyInfo, which is the form a private key stored unencrypted would
// take.
std::string PrivateKeyInfo(EVP_PKEY* key) {
  PrivateKeyInfoPtr info(EVP_PKEY2PKCS8(key));
  unsigned char* der = nullptr;
  int size = i2d_PKCS8_PRIV_KEY_INFO(info.get(), &der);
  std::string bytes(reinterpret_cast<char*>(der), static_cast<std::size_t>(size));
  OPENSSL_free(der);
  return bytes;
}

// The last 64 bytes of a GOST R 34.10-2012 512-bit PrivateKeyInfo are the secret scalar.
std::string SecretScalar(EVP_PKEY* key) { return PrivateKeyInfo(key).substr(PrivateKeyInfo(key).size() - 64); }

// Joins every regular file under the directory, so one search covers every file the carrier wrote.
std::string AllFileBytes(const fs::path& directory) {
  std::string all;
  for (const auto& entry : fs::recursive_directory_iterator(directory)) {
    if (entry.is_regular_file()) all += testsupport::ReadBytes(entry.path().string());
  }
  return all;
}

TEST(KeyCarrier, StoredKeyComesBackWithTheRightPasswordOnly) {
  testsupport::TempDir temp;
  fs::path directory = temp.path() / "pse";
  KeyPtr key = NewGostKey();
  fs::path file = KeyCarrier::Create(directory, SecretFromText("right")).StoreKey(key.get(), nullptr, {});

  KeyCarrier reopened = KeyCarrier::Open(directory, SecretFromText("right"));
  // Exactly one key file must be listed: the one just stored.
  ASSERT_EQ(reopened.KeyFiles(), std::vector<fs::path>{file});
  KeyPtr loaded = reopened.LoadKey(file, nullptr);
  EXPECT_EQ(EVP_PKEY_eq(key.get(), loaded.get()), 1);

  try {
    // Open itself must fail with kWrongPassword, before any key is loaded.
    KeyCarrier::Open(directory, SecretFromText("wrong"));
    FAIL() << "a wrong password opened the carrier";
  } catch (const CarrierError& error) {
    EXPECT_EQ(error.failure(), CarrierFailure::kWrongPassword);
  }
}

// The key is stored twice, under a default name and under an explicit one. Neither the secret
// scalar, nor the whole PrivateKeyInfo, nor the password text may appear in any file.
TEST(KeyCarrier, HoldsNoPrivateKeyBytesInTheClear) {
  testsupport::TempDir temp;
  fs::path directory = temp.path() / "pse";
  KeyPtr key = NewGostKey();
  KeyCarrier carrier = KeyCarrier::Create(directory, SecretFromText("secret"));
  carrier.StoreKey(key.get(), nullptr, {});
  carrier.StoreKey(key.get(), nullptr, directory / "keys" / "second.key");

  std::string stored = AllFileBytes(directory);
  EXPECT_EQ(stored.find(SecretScalar(key.get())), std::string::npos);
  EXPECT_EQ(stored.find(PrivateKeyInfo(key.get())), std::string::npos);
  EXPECT_EQ(stored.find("secret"), std::string::npos);
}

// A key with its own password needs both passwords. Without the own password or with a wrong one,
// loading throws. KeyObjectHasOwnPassword tells this from the object's bytes alone.
TEST(KeyCarrier, KeyWithItsOwnPasswordNeedsBoth) {
  testsupport::TempDir temp;
  fs::path directory = temp.path() / "pse";
  KeyPtr key = NewGostKey();
  SecretBytes own = SecretFromText("own");
  fs::path file = KeyCarrier::Create(directory, SecretFromText("carrier")).StoreKey(key.get(), &own, {});
  KeyCarrier carrier = KeyCarrier::Open(directory, SecretFromText("carrier"));

  EXPECT_TRUE(KeyObjectHasOwnPassword(testsupport::ReadBytes(file.string())));
  EXPECT_EQ(EVP_PKEY_eq(key.get(), carrier.LoadKey(file, &own).get()), 1);
  SecretBytes wrong = SecretFromText("other");
  EXPECT_THROW(carrier.LoadKey(file, &wrong), CarrierError);
  EXPECT_THROW(carrier.LoadKey(file, nullptr), CarrierError);
}

// The inner block closes the carrier after the change, so the reopen below reads only what is on
// disk.
TEST(KeyCarrier, PasswordChangeKeepsTheKeys) {
  testsupport::TempDir temp;
  fs::path directory = temp.path() / "pse";
  KeyPtr key = NewGostKey();
  fs::path file;
  {
    KeyCarrier carrier = KeyCarrier::Create(directory, SecretFromText("old"));
    file = carrier.StoreKey(key.get(), nullptr, {});
    carrier.ChangePassword(SecretFromText("new"));
  }
  EXPECT_THROW(KeyCarrier::Open(directory, SecretFromText("old")), CarrierError);
  KeyCarrier carrier = KeyCarrier::Open(directory, SecretFromText("new"));
  EXPECT_EQ(EVP_PKEY_eq(key.get(), carrier.LoadKey(file, nullptr).get()), 1);
}

// Keyed by path, so the files before and after a change can be compared one by one.
std::map<fs::path, std::string> FilesUnder(const fs::path& directory) {
  std::map<fs::path, std::string> files;
  for (const auto& entry : fs::recursive_directory_iterator(directory)) {
    if (entry.is_regular_file()) files[entry.path()] = testsupport::ReadBytes(entry.path().string());
  }
  return files;
}

// A crash during a change leaves the carrier as it was before the last rename or after
// it; both states must open, with the old password or the new one.
TEST(KeyCarrier, PasswordChangeReplacesASingleFile) {
  testsupport::TempDir temp;
  fs::path directory = temp.path() / "pse";
  KeyPtr key(EVP_EC_gen("P-256"));
  fs::path file = KeyCarrier::Create(directory, SecretFromText("old")).StoreKey(key.get(), nullptr, {});
  std::map<fs::path, std::string> before = FilesUnder(directory);
  KeyCarrier::Open(directory, SecretFromText("old")).ChangePassword(SecretFromText("new"));
  std::map<fs::path, std::string> after = FilesUnder(directory);

  // The same number of files must exist before and after, so the change leaves no temporary file
  // behind.
  ASSERT_EQ(before.size(), after.size());
  // For each file, the bytes stay equal exactly when the file is not the master key file.
  for (const auto& [path, bytes] : before) EXPECT_EQ(after[path] == bytes, path.filename() != kMasterKeyFile) << path;
  EXPECT_EQ(EVP_PKEY_eq(KeyCarrier::Open(directory, SecretFromText("new")).LoadKey(file, nullptr).get(), key.get()), 1);
  fs::path master_key = directory / kMasterKeyFile;
  // Putting back the old master key file stands for a crash before the rename. The old password
  // must then open it again, with every other file unchanged.
  testsupport::WriteBytes(master_key.string(), before[master_key]);
  EXPECT_EQ(EVP_PKEY_eq(KeyCarrier::Open(directory, SecretFromText("old")).LoadKey(file, nullptr).get(), key.get()), 1);
}

// Every operation that writes a carrier leaves it to its owner alone, also one made or
// copied with looser modes, without following links planted in it.
struct CarrierWrite {
  const char* name;
  bool on_a_carrier;  // else the loose directory is empty
  // loose is the carrier directory under test; other_carrier is a second, untouched carrier used
  // as a copy source.
  std::function<void(const fs::path& loose, const fs::path& other_carrier)> write;
  // Defaults to 0775: everything except others' write.
  fs::perms loose_mode = fs::perms::all & ~fs::perms::others_write;
  // "700" for most cases. The shared sticky directory must keep "1777", while the entries under it
  // are still checked below.
  const char* expected_mode = "700";  // of the loose directory
};

// symlink_status reads a link's own mode, not its target's. The mode prints in octal without a
// leading zero, so 0700 gives "700" and 01777 gives "1777".
std::string Mode(const fs::path& path) {
  std::ostringstream octal;
  octal << std::oct << static_cast<unsigned>(fs::symlink_status(path).permissions());
  return octal.str();
}

void PrintTo(const CarrierWrite& write, std::ostream* out) { *out << write.name; }

class CarrierModes : public testing::TestWithParam<CarrierWrite> {};

// Sets the directory's mode. On a carrier it also plants keys/link.key pointing outside the
// carrier, then makes every subdirectory 0777 and every file 0644, skipping the link itself.
void Loosen(const fs::path& directory, fs::perms mode, const fs::path& outside) {
  fs::permissions(directory, mode);
  if (!fs::exists(directory / "keys")) return;
  fs::create_symlink(outside, directory / "keys" / "link.key");
  for (const auto& entry : fs::recursive_directory_iterator(directory)) {
    if (entry.is_symlink()) continue;
    fs::permissions(entry.path(), entry.is_directory() ? fs::perms::all : fs::perms::owner_read | fs::perms::owner_write |
                                                                              fs::perms::group_read | fs::perms::others_read);
  }
}

// Has the signature of CarrierWrite::write; the second path is not needed here.
void CreateIn(const fs::path& directory, const fs::path&) { KeyCarrier::Create(directory, SecretFromText("pw")); }

TEST_P(CarrierModes, LeaveTheCarrierToItsOwner) {
  testsupport::TempDir temp;
  fs::path loose = temp.path() / "loose";
  fs::path other = temp.path() / "other";
  fs::path outside = temp.path() / "outside";
  testsupport::WriteBytes(outside.string(), "not the carrier's");
  fs::permissions(outside, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::others_read);
  KeyCarrier::Create(other, SecretFromText("pw"));
  fs::create_directory(loose);
  if (GetParam().on_a_carrier) KeyCarrier::Create(loose, SecretFromText("pw"));
  Loosen(loose, GetParam().loose_mode, outside);

  // Afterwards the loose directory must have expected_mode, every entry under it 700 or 600, and
  // the file behind the link must keep 644, showing no mode change went through the link.
  GetParam().write(loose, other);

  EXPECT_EQ(Mode(loose), GetParam().expected_mode);
  for (const auto& entry : fs::recursive_directory_iterator(loose)) {
    if (entry.is_symlink()) continue;
    EXPECT_EQ(Mode(entry.path()), entry.is_directory() ? "700" : "600") << entry.path();
  }
  EXPECT_EQ(Mode(outside), "644");
}

INSTANTIATE_TEST_SUITE_P(
    Writes, CarrierModes,
    testing::Values(
        CarrierWrite{"NewCarrier", false, CreateIn},
        CarrierWrite{"NewCarrierInASharedDirectory", false, CreateIn, fs::perms::all | fs::perms::sticky_bit, "1777"},
        CarrierWrite{"PasswordChange", true,
                     [](const fs::path& loose, const fs::path&) {
                       KeyCarrier::Open(loose, SecretFromText("pw")).ChangePassword(SecretFromText("new"));
                     }},
        CarrierWrite{"KeyStored", true,
                     [](const fs::path& loose, const fs::path&) {
                       KeyPtr key(EVP_EC_gen("P-256"));
                       KeyCarrier::Open(loose, SecretFromText("pw")).StoreKey(key.get(), nullptr, {});
                     }},
        CarrierWrite{"CopiedOver", true, [](const fs::path& loose, const fs::path& other) { CopyCarrier(other, loose); }},
        CarrierWrite{"SeedExchanged", true, [](const fs::path& loose, const fs::path&) { ExchangeRandomSeed(loose); }}),
    [](const testing::TestParamInfo<CarrierWrite>& info) { return info.param.name; });

// Create must refuse a directory that already holds key objects, and the first carrier must still
// open with its own password afterwards.
TEST(KeyCarrier, NewCarrierIsRefusedWhereKeyObjectsAre) {
  testsupport::TempDir temp;
  fs::path directory = temp.path() / "pse";
  KeyCarrier::Create(directory, SecretFromText("a"));
  try {
    KeyCarrier::Create(directory, SecretFromText("b"));
    FAIL() << "a second carrier was made over the first";
  } catch (const CarrierError& error) {
    EXPECT_EQ(error.failure(), CarrierFailure::kAlreadyHoldsKeys);
  }
  KeyCarrier::Open(directory, SecretFromText("a"));
}

TEST(KeyCarrier, CopyRestoresAndEraseRemovesEverything) {
  testsupport::TempDir temp;
  fs::path original = temp.path() / "pse";
  fs::path backup = temp.path() / "backup";
  fs::create_directory(backup);
  KeyPtr key = NewGostKey();
  fs::path file = KeyCarrier::Create(original, SecretFromText("old")).StoreKey(key.get(), nullptr, {});
  // The backup is taken while the password is still "old", so copying it back must restore that
  // password.
  CopyCarrier(original, backup);
  KeyCarrier::Open(original, SecretFromText("old")).ChangePassword(SecretFromText("new"));

  CopyCarrier(backup, original);
  EXPECT_EQ(EVP_PKEY_eq(key.get(), KeyCarrier::Open(original, SecretFromText("old")).LoadKey(file, nullptr).get()), 1);

  // Erasing removes the directory itself, not only its contents.
  EraseCarrier(backup);
  EXPECT_FALSE(fs::exists(backup));
  EXPECT_FALSE(HoldsKeyObjects(backup));
}

TEST(KeyCarrier, CopyTakesThePlaceOfAReservedTemporaryFile) {
  testsupport::TempDir temp;
  fs::path original = temp.path() / "pse";
  KeyCarrier::Create(original, SecretFromText("pw"));
  std::string reserved = (temp.path() / "PSEXXXXXX").string();
  // mkstemp fills in the XXXXXX of `reserved` in place and creates an empty regular file, which
  // CopyCarrier must replace with the carrier directory.
  close(mkstemp(reserved.data()));
  CopyCarrier(original, reserved);
  EXPECT_TRUE(fs::is_directory(reserved));
  KeyCarrier::Open(reserved, SecretFromText("pw"));
}

// Each exchange returns 64 bytes, and two exchanges in a row must differ.
TEST(KeyCarrier, RandomSeedIsNeverHandedOutTwice) {
  testsupport::TempDir temp;
  fs::path directory = temp.path() / "pse";
  KeyCarrier::Create(directory, SecretFromText("a"));
  SecretBytes first = ExchangeRandomSeed(directory);
  SecretBytes second = ExchangeRandomSeed(directory);
  EXPECT_EQ(first.size(), 64u);
  EXPECT_NE(first, second);
}

}  // namespace
}  // namespace pse
