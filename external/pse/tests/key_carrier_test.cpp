#include "pse/key_carrier.h"

#include <gtest/gtest.h>
#include <openssl/evp.h>
#include <openssl/x509.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "pse/gost_engine.h"
#include "temp_dir.h"

namespace pse {
namespace {

namespace fs = std::filesystem;

KeyPtr NewGostKey() {
  EnsureGostEngine();
  KeyContextPtr context(EVP_PKEY_CTX_new_id(NID_id_GostR3410_2012_512, nullptr));
  EVP_PKEY* key = nullptr;
  EXPECT_TRUE(context && EVP_PKEY_keygen_init(context.get()) == 1 &&
              EVP_PKEY_CTX_ctrl_str(context.get(), "paramset", "A") == 1 &&
              EVP_PKEY_keygen(context.get(), &key) == 1);
  return KeyPtr(key);
}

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
  ASSERT_EQ(reopened.KeyFiles(), std::vector<fs::path>{file});
  KeyPtr loaded = reopened.LoadKey(file, nullptr);
  EXPECT_EQ(EVP_PKEY_eq(key.get(), loaded.get()), 1);

  try {
    KeyCarrier::Open(directory, SecretFromText("wrong"));
    FAIL() << "a wrong password opened the carrier";
  } catch (const CarrierError& error) {
    EXPECT_EQ(error.failure(), CarrierFailure::kWrongPassword);
  }
}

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
  CopyCarrier(original, backup);
  KeyCarrier::Open(original, SecretFromText("old")).ChangePassword(SecretFromText("new"));

  CopyCarrier(backup, original);
  EXPECT_EQ(EVP_PKEY_eq(key.get(), KeyCarrier::Open(original, SecretFromText("old")).LoadKey(file, nullptr).get()), 1);

  EraseCarrier(backup);
  EXPECT_FALSE(fs::exists(backup));
  EXPECT_FALSE(HoldsKeyObjects(backup));
}

TEST(KeyCarrier, CopyTakesThePlaceOfAReservedTemporaryFile) {
  testsupport::TempDir temp;
  fs::path original = temp.path() / "pse";
  KeyCarrier::Create(original, SecretFromText("pw"));
  std::string reserved = (temp.path() / "PSEXXXXXX").string();
  close(mkstemp(reserved.data()));
  CopyCarrier(original, reserved);
  EXPECT_TRUE(fs::is_directory(reserved));
  KeyCarrier::Open(reserved, SecretFromText("pw"));
}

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
