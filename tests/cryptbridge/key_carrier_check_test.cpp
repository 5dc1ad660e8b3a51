// The completeness check of a key carrier: a carrier that Message-PRO made,
// the same carrier with each of its parts missing, token carriers, and the
// caller who only asks whether a path names a token.
#include <algorithm>
#include <filesystem>

#include "bridge_fixture.h"
#include "key_carriers.h"

namespace bridgetest {
namespace {

namespace fs = std::filesystem;

class KeyCarrierCheckTest : public BridgeTest {
 protected:
  void SetUp() override {
    carrier_ = MakeCarrierWithKey(dir_.path(), "carrier").carrier;
    Start();
  }

  std::int32_t CheckPse(const std::string& path, std::int32_t check = 1) {
    err_ = {};
    return BRIDGE_FUNCTION(*this, CPAPI_CheckPSE)(path.c_str(), check, nullptr, err_.text, err_.size());
  }

  std::string carrier_;
};

TEST_F(KeyCarrierCheckTest, ACompleteCarrierPassesWrittenAnyWay) {
  std::string windowsStyle = carrier_;
  std::replace(windowsStyle.begin(), windowsStyle.end(), '/', '\\');
  for (const std::string& path : {carrier_, carrier_ + "/", carrier_ + "\\", windowsStyle}) {
    EXPECT_EQ(CheckPse(path), 1) << path;
    EXPECT_EQ(err_.str(), "");
  }
}

// Each part of a carrier, and what takes its place.
struct MissingPart {
  const char* part;
  bool replacedByFile;  // the directory "keys" as a plain file
};

class MissingPartTest : public KeyCarrierCheckTest, public testing::WithParamInterface<MissingPart> {};

TEST_P(MissingPartTest, ACarrierWithoutItIsCorruptedInTheCallersLanguage) {
  const fs::path part = fs::path(carrier_) / GetParam().part;
  fs::remove_all(part);
  if (GetParam().replacedByFile) testsupport::WriteBytes(part.string(), "");

  EXPECT_EQ(CheckPse(carrier_), 0);
  EXPECT_EQ(err_.str(), "Key carrier structure is corrupted. Please, generate new keys.");
  Stop();
  Start(kRussian);
  EXPECT_EQ(CheckPse(carrier_), 0);
  EXPECT_EQ(err_.str(), Cp1251("Структура ключевого носителя \"") + carrier_ +
                            Cp1251("\" нарушена. Необходима перегенерация ключей."));
}

INSTANTIATE_TEST_SUITE_P(Part, MissingPartTest,
                         testing::Values(MissingPart{"keys", false}, MissingPart{"keys", true},
                                         MissingPart{"kek.opq", false}, MissingPart{"masks.db3", false},
                                         MissingPart{"mk.db3", false}, MissingPart{"rand.opq", false}),
                         [](const testing::TestParamInfo<MissingPart>& info) {
                           std::string name = info.param.part;
                           name.erase(std::remove(name.begin(), name.end(), '.'), name.end());
                           return name + (info.param.replacedByFile ? "AsFile" : "");
                         });

TEST_F(KeyCarrierCheckTest, TokenCarriersAndNoCarrierAreNeverLookedFor) {
  for (const char* path : {"etoken:\\", "eToken:/0", "rutoken:\\key", "pkcs11:/slot1", "IBUTTON:\\"}) {
    EXPECT_EQ(CheckPse(path), 1) << path;
    EXPECT_EQ(err_.str(), "");
  }
  EXPECT_EQ(CheckPse(""), 1);
  EXPECT_EQ(BRIDGE_FUNCTION(*this, CPAPI_CheckPSE)(nullptr, 1, nullptr, err_.text, err_.size()), 1);
  // Without the separator the prefix is a relative directory, which does not exist.
  EXPECT_EQ(CheckPse("etoken:"), 0);
  EXPECT_EQ(err_.str(), "Key carrier structure is corrupted. Please, generate new keys.");
}

TEST_F(KeyCarrierCheckTest, WithoutCheckingADirectoryIsNoAnswer) {
  for (const std::string& path : {carrier_, dir_.File("missing")}) {
    EXPECT_EQ(CheckPse(path, 0), 0) << path;
    EXPECT_EQ(err_.str(), "");
  }
  EXPECT_EQ(CheckPse("etoken:\\", 0), 1);
}

}  // namespace
}  // namespace bridgetest
