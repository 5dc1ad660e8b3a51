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

struct Damage {
  const char* name;
  const char* file;
  std::function<std::string(std::string)> change;
  CarrierFailure expected;
};

std::string FlipLastByte(std::string bytes) {
  bytes.back() = static_cast<char>(bytes.back() ^ 1);
  return bytes;
}

class CarrierDamage : public testing::TestWithParam<Damage> {};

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
    FAIL() << "the damaged carrier opened";
  } catch (const CarrierError& error) {
    EXPECT_EQ(error.failure(), damage.expected) << error.what();
  }
}

INSTANTIATE_TEST_SUITE_P(
    Files, CarrierDamage,
    testing::Values(
        Damage{"KekMissing", "kek.opq", [](std::string) { return std::string("<remove>"); }, CarrierFailure::kNotACarrier},
        Damage{"KekTruncated", "kek.opq", [](std::string b) { return b.substr(0, 10); }, CarrierFailure::kDamaged},
        Damage{"KekCostHuge", "kek.opq", [](std::string b) { b[9] = 60; return b; }, CarrierFailure::kDamaged},
        Damage{"KekSaltChanged", "kek.opq", FlipLastByte, CarrierFailure::kWrongPassword},
        Damage{"MasterKeyTruncated", "mk.db3", [](std::string b) { return b.substr(0, 30); }, CarrierFailure::kDamaged},
        Damage{"MasterKeyAltered", "mk.db3", FlipLastByte, CarrierFailure::kWrongPassword},
        Damage{"MasterKeyEmpty", "mk.db3", [](std::string) { return std::string(); }, CarrierFailure::kDamaged},
        Damage{"IndexAltered", "masks.db3", FlipLastByte, CarrierFailure::kDamaged},
        Damage{"IndexMissing", "masks.db3", [](std::string) { return std::string("<remove>"); }, CarrierFailure::kNotACarrier},
        Damage{"IndexOversized", "masks.db3", [](std::string b) { return b + std::string(2 << 20, 'x'); }, CarrierFailure::kDamaged}),
    [](const testing::TestParamInfo<Damage>& info) { return info.param.name; });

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

}  // namespace
}  // namespace pse
