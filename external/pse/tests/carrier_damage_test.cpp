// A damaged carrier gives a failure of its own kind, never a crash or a wrong key.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

#include "pse/key_carrier.h"
#include "temp_dir.h"

namespace pse {
namespace {

namespace fs = std::filesystem;

// One damage case: the carrier file to change, how to change it, and the CarrierFailure that
// opening must then report. A change that returns "<remove>" deletes the file instead of writing
// it.
struct Damage {
  const char* name;
  const char* file;
  std::function<std::string(std::string)> change;
  CarrierFailure expected;
};

// Flips the lowest bit of the last byte. The string must not be empty, because back() has no
// element to refer to otherwise.
std::string FlipLastByte(std::string bytes) {
  bytes.back() = static_cast<char>(bytes.back() ^ 1);
  return bytes;
}

// at() throws std::out_of_range when the file is shorter than offset + 1, so a wrong offset fails
// the test instead of writing past the end.
std::function<std::string(std::string)> FlipByteAt(std::size_t offset) {
  return [offset](std::string bytes) {
    bytes.at(offset) = static_cast<char>(bytes.at(offset) ^ 1);
    return bytes;
  };
}

class CarrierDamage : public testing::TestWithParam<Damage> {};

// The carrier is made with "pw", damaged on disk, and reopened with the same password. KeyFiles is
// called as well, so damage to the index counts even if Open alone does not read it.
TEST_P(CarrierDamage, IsReportedAsItsKind) {
  testsupport::TempDir temp;
  fs::path directory = temp.path() / "pse";
  KeyCarrier::Create(directory, SecretFromText("pw"));
  const Damage& damage = GetParam();
  std::string file = (directory / damage.file).string();
  std::string changed = damage.change(testsupport::ReadBytes(file));
  if (changed == "<remove>") {
    fs::remove(file);
  } else {
    testsupport::WriteBytes(file, changed);
  }
  try {
    KeyCarrier::Open(directory, SecretFromText("pw")).KeyFiles();
    // Any exception other than CarrierError escapes the catch and fails the test too.
    FAIL() << "the damaged carrier opened";
  } catch (const CarrierError& error) {
    EXPECT_EQ(error.failure(), damage.expected) << error.what();
  }
}

// A missing key-encryption or index file means the directory is not a carrier at all. Truncated
// files, an empty master key, or a cost raised to 60 are damage, refused before any key is
// derived. A changed cost or salt, or an altered master key, only gives a different key, which
// cannot be told apart from a wrong password. An altered index is damage because the master key
// has already opened. The oversized index has 2 << 20, that is 2,097,152, bytes appended.
INSTANTIATE_TEST_SUITE_P(
    Files, CarrierDamage,
    testing::Values(
        Damage{"KekMissing", "kek.opq", [](std::string) { return std::string("<remove>"); }, CarrierFailure::kNotACarrier},
        Damage{"KekTruncated", "kek.opq", [](std::string b) { return b.substr(0, 10); }, CarrierFailure::kDamaged},
        Damage{"KekCostHuge", "kek.opq", [](std::string b) { b[9] = 60; return b; }, CarrierFailure::kDamaged},
        Damage{"KekCostChanged", "kek.opq", FlipByteAt(13), CarrierFailure::kWrongPassword},  // r
        Damage{"MasterKeyTruncated", "mk.db3", [](std::string b) { return b.substr(0, 30); }, CarrierFailure::kDamaged},
        Damage{"MasterKeyAltered", "mk.db3", FlipLastByte, CarrierFailure::kWrongPassword},
        Damage{"MasterKeySaltChanged", "mk.db3", FlipByteAt(24), CarrierFailure::kWrongPassword},
        Damage{"MasterKeyEmpty", "mk.db3", [](std::string) { return std::string(); }, CarrierFailure::kDamaged},
        Damage{"IndexAltered", "masks.db3", FlipLastByte, CarrierFailure::kDamaged},
        Damage{"IndexMissing", "masks.db3", [](std::string) { return std::string("<remove>"); }, CarrierFailure::kNotACarrier},
        Damage{"IndexOversized", "masks.db3", [](std::string b) { return b + std::string(2 << 20, 'x'); }, CarrierFailure::kDamaged}),
    [](const testing::TestParamInfo<Damage>& info) { return info.param.name; });

// Both carriers use the same password but hold their own keys, so an object sealed by the first
// must not open in the second.
TEST(CarrierDamage, KeyObjectFromAnotherCarrierDoesNotOpen) {
  testsupport::TempDir temp;
  KeyCarrier first = KeyCarrier::Create(temp.path() / "first", SecretFromText("pw"));
  KeyCarrier second = KeyCarrier::Create(temp.path() / "second", SecretFromText("pw"));
  KeyPtr key(EVP_RSA_gen(1024));
  fs::path file = first.StoreKey(key.get(), nullptr, {});
  EXPECT_THROW(second.LoadKey(file, nullptr), CarrierError);
}

TEST(CarrierDamage, TruncatedKeyObjectIsDamage) {
  testsupport::TempDir temp;
  KeyCarrier carrier = KeyCarrier::Create(temp.path() / "pse", SecretFromText("pw"));
  KeyPtr key(EVP_RSA_gen(1024));
  fs::path file = carrier.StoreKey(key.get(), nullptr, {});
  for (std::size_t size : {0u, 5u, 9u, 30u}) {
    testsupport::WriteBytes(file.string(), testsupport::ReadBytes(file.string()).substr(0, size));
    EXPECT_THROW(carrier.LoadKey(file, nullptr), CarrierError) << size;
  }
}

// A key object copied or moved over another's name still opens with the carrier's keys,
// so only the index can tell that "a.key" now holds b's key.
struct KeyObjectMove {
  const char* name;
  bool swap;          // a.key and b.key trade places; else b.key is copied over a.key
  bool own_password;  // both keys are sealed with the same own password too
};

// Makes gtest name each case by its name field instead of dumping the struct's bytes.
void PrintTo(const KeyObjectMove& move, std::ostream* out) { *out << move.name; }

class MovedKeyObject : public testing::TestWithParam<KeyObjectMove> {};

// Passes only when load throws a CarrierError of kind kDamaged. ADD_FAILURE, unlike FAIL, lets the
// remaining checks of the test still run.
void ExpectDamaged(const std::function<void()>& load, const std::string& what) {
  try {
    load();
    ADD_FAILURE() << what << " opened";
  } catch (const CarrierError& error) {
    EXPECT_EQ(error.failure(), CarrierFailure::kDamaged) << what << ": " << error.what();
  }
}

// Keys are stored under explicit names in keys/, the carrier is closed, and then the files' bytes
// are moved on disk behind its back.
TEST_P(MovedKeyObject, IsDamageUnderTheNameTheIndexGivesIt) {
  testsupport::TempDir temp;
  fs::path directory = temp.path() / "pse";
  SecretBytes own = SecretFromText("own");
  const SecretBytes* own_password = GetParam().own_password ? &own : nullptr;
  KeyPtr a(EVP_EC_gen("P-256"));
  KeyPtr b(EVP_EC_gen("P-256"));
  fs::path a_file, b_file;
  {
    // The inner block destroys this carrier before its files are changed.
    KeyCarrier carrier = KeyCarrier::Create(directory, SecretFromText("pw"));
    a_file = carrier.StoreKey(a.get(), own_password, directory / "keys" / "a.key");
    b_file = carrier.StoreKey(b.get(), own_password, directory / "keys" / "b.key");
  }
  std::string a_object = testsupport::ReadBytes(a_file.string());
  std::string b_object = testsupport::ReadBytes(b_file.string());
  testsupport::WriteBytes(a_file.string(), b_object);
  if (GetParam().swap) testsupport::WriteBytes(b_file.string(), a_object);

  KeyCarrier carrier = KeyCarrier::Open(directory, SecretFromText("pw"));
  ExpectDamaged([&] { carrier.LoadKey(a_file, own_password); }, "a.key by its file");
  // The bytes come with a_file as their name, so the index entry for a.key applies even though
  // nothing is read from disk.
  ExpectDamaged([&] { carrier.OpenKeyObject(b_object, a_file, own_password); }, "a.key by the bytes read from it");
  if (GetParam().swap) {
    ExpectDamaged([&] { carrier.LoadKey(b_file, own_password); }, "b.key by its file");
  } else {
    // In the copy case b.key still holds its own object, so it must load and equal b.
    EXPECT_EQ(EVP_PKEY_eq(carrier.LoadKey(b_file, own_password).get(), b.get()), 1);
  }
  // An object handed over in memory comes with no name to compare.
  EXPECT_EQ(EVP_PKEY_eq(carrier.OpenKeyObject(b_object, {}, own_password).get(), b.get()), 1);
}

INSTANTIATE_TEST_SUITE_P(KeyObjects, MovedKeyObject,
                         testing::Values(KeyObjectMove{"Swapped", true, false}, KeyObjectMove{"CopiedOver", false, false},
                                         KeyObjectMove{"SwappedWithOwnPassword", true, true}),
                         [](const testing::TestParamInfo<KeyObjectMove>& info) { return info.param.name; });

}  // namespace
}  // namespace pse
