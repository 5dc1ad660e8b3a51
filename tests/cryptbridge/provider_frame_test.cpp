// The provider as the dispatcher registers and initializes it: its identity,
// the messages of its frame in both languages, provider parameters, key
// handlers and initialization modes.
#include <cstdlib>
#include <memory>

#include "bridge_fixture.h"

namespace bridgetest {
namespace {

using FrameTest = BridgeTest;

// Starts the dispatcher from a settings file in the test directory. The provider is then
// registered under id 11 but not initialized until InitCryptoProviderById is called, after which
// its info gives the provider settings file and the module path.
TEST_F(FrameTest, DispatcherRegistersTheModuleAsProvider11AndInitializesItWithItsSettingsFile) {
  const std::string hubSettings = dir_.File("tavocrypto.ini");
  ASSERT_EQ(HUB_FUNCTION(hub_, CPDAPI_InitializeLib)(0x09, 1, 1, nullptr, hubtest::kInitModeWithSettingsFile, nullptr,
                                                     nullptr, hubSettings.c_str(), nullptr, 0, nullptr, nullptr,
                                                     err_.text, err_.size()),
            1)
      << err_.str();
  // Starts at -1, so a call that never writes it fails the check.
  std::int32_t initialized = -1;
  EXPECT_EQ(HUB_FUNCTION(hub_, CPDAPI_IsCryptoProviderSupported)(kBridgeName, &initialized), 1);
  EXPECT_EQ(initialized, 0);
  EXPECT_STREQ(HUB_FUNCTION(hub_, CPDAPI_GetProviderName)(kBridgeId, nullptr, 0, nullptr, nullptr, err_.text,
                                                          err_.size()),
               kBridgeName);
  EXPECT_EQ(HUB_FUNCTION(hub_, CPDAPI_GetProviderId)(kBridgeName, nullptr, 0, nullptr, nullptr, err_.text, err_.size()),
            11);
  EXPECT_EQ(HUB_FUNCTION(hub_, CPDAPI_GetProviderUsageMode)(kBridgeName, nullptr, 0, nullptr, nullptr, err_.text,
                                                            err_.size()),
            kCpdUsageSignAndCipher);
  EXPECT_EQ(HUB_FUNCTION(hub_, CPDAPI_GetProviderVersion)(kBridgeName, nullptr, 0, nullptr, nullptr, err_.text,
                                                          err_.size()),
            1);

  EXPECT_NE(HUB_FUNCTION(hub_, CPDAPI_InitCryptoProviderById)(kBridgeId, 0x09, 1, 1, nullptr,
                                                              hubtest::kInitModeWithSettingsFile, nullptr, nullptr,
                                                              nullptr, nullptr, 0, nullptr, nullptr, err_.text,
                                                              err_.size()),
            nullptr);
  EXPECT_EQ(err_.str(), "");
  EXPECT_EQ(HUB_FUNCTION(hub_, CPDAPI_IsCryptoProviderSupported)(kBridgeName, &initialized), 1);
  EXPECT_EQ(initialized, 1);
  // Zeroed, so a buffer the call leaves unwritten compares as empty.
  char settingsFile[260] = {};
  char modulePath[260] = {};
  std::int32_t configurable = -1;
  EXPECT_EQ(HUB_FUNCTION(hub_, CPDAPI_GetCryptoProviderInfo)(kBridgeName, settingsFile, sizeof settingsFile,
                                                             modulePath, sizeof modulePath, &initialized,
                                                             &configurable, nullptr, nullptr, nullptr, nullptr,
                                                             err_.text, err_.size()),
            1)
      << err_.str();
  EXPECT_EQ(std::string(settingsFile), settingsPath_);
  EXPECT_EQ(std::string(modulePath), CRYPTBRIDGE_MODULE);
}

// The frame's messages, with their arguments, as the caller's language has them.
struct FrameTexts {
  const char* name;
  Language language;
  std::string parameter6NotReadable;
  std::string parameter2NotSupported;
  std::string wrongHandlerAddress;
  std::string handlerType3NotSupported;
  std::string wrongInitParameters;
};

class FrameLanguageTest : public BridgeTest, public testing::WithParamInterface<FrameTexts> {};

// A function of this program: a handler of executable code.
void SomeHandler() {}
// Bytes of this program that are no code.
char notCode[16];

// Parameter 6 cannot be set and parameter 2 cannot be read. A handler address is refused unless it
// points at code: null, a heap block and a data array all get the same message. Handler type 3 is
// refused even with a real function.
TEST_P(FrameLanguageTest, ParameterAndKeyHandlerFailuresAreWordedInTheLanguageOfInitialization) {
  const FrameTexts& texts = GetParam();
  Start(texts.language);

  EXPECT_EQ(HUB_FUNCTION(hub_, CPDAPI_SetProviderParam)(kBridgeName, 6, nullptr, nullptr, nullptr, err_.text,
                                                        err_.size()),
            0);
  EXPECT_EQ(err_.str(), texts.parameter6NotReadable);

  void* value = nullptr;
  std::int32_t size = 0;
  EXPECT_EQ(HUB_FUNCTION(hub_, CPDAPI_GetProviderParam)(kBridgeName, 2, &value, &size, err_.text, err_.size()), 0);
  EXPECT_EQ(err_.str(), texts.parameter2NotSupported);

  auto setKeyHandler = HUB_FUNCTION(hub_, CPDAPI_SetKeyHandler);
  const auto heapBlock = std::make_unique<char[]>(64);
  for (CpdHandlerFunction notAHandler : {static_cast<CpdHandlerFunction>(nullptr),
                                         reinterpret_cast<CpdHandlerFunction>(heapBlock.get()),
                                         reinterpret_cast<CpdHandlerFunction>(notCode)}) {
    // err_ is reset on each pass, so each address is checked against its own message.
    err_ = {};
    EXPECT_EQ(setKeyHandler(provider_, 1, notAHandler, nullptr, 0, nullptr, nullptr, err_.text, err_.size()), 0);
    EXPECT_EQ(err_.str(), texts.wrongHandlerAddress);
  }
  EXPECT_EQ(setKeyHandler(provider_, 3, SomeHandler, nullptr, 0, nullptr, nullptr, err_.text, err_.size()), 0);
  EXPECT_EQ(err_.str(), texts.handlerType3NotSupported);
}

// Modes 7, 1 and 0 still yield a provider but leave the wrong-parameters message. Modes 2 to 5
// leave none. Stop comes between runs, so every Start is fresh.
TEST_P(FrameLanguageTest, AnInitializationModeOutsideTwoToFiveIsReportedYetInitializes) {
  const FrameTexts& texts = GetParam();
  for (const std::int32_t mode : {7, 1, 0}) {
    Start(texts.language, mode);
    EXPECT_NE(provider_, nullptr);
    EXPECT_EQ(err_.str(), texts.wrongInitParameters) << "mode " << mode;
    Stop();
  }
  for (const std::int32_t mode : {2, 3, 4, 5}) {
    Start(texts.language, mode);
    EXPECT_EQ(err_.str(), "") << "mode " << mode;
    Stop();
  }
}

INSTANTIATE_TEST_SUITE_P(
    Language, FrameLanguageTest,
    testing::Values(
        FrameTexts{"English", kEnglish, "It's impossible to get parameter with identifier '6'",
                   "Provider parameter with identifier '2' not supported",
                   "Wrong key handler function address was set", "Key handler type '3' not supported",
                   "Wrong parameters for provider initialization function was set"},
        FrameTexts{"Russian", kRussian, Cp1251("Невозможно получить значение параметра с идентификатором '6'"),
                   Cp1251("Установка параметра с идентификатором '2' не поддерживается"),
                   Cp1251("Указан неверный адрес функции обработки ключей"),
                   Cp1251("Функция обработки ключей типа '3' не поддерживается"),
                   Cp1251("При инициализации провайдера указаны неверные параметры")}),
    [](const testing::TestParamInfo<FrameTexts>& info) { return std::string(info.param.name); });

// Handler types 1 and 2 are accepted, and type 2 is accepted again. Parameter 1 gives the parent
// window passed to Start, with size 8, until SetProviderParam puts another in its place.
TEST_F(FrameTest, KeyHandlersOfBothTypesAreTakenAndTheParentWindowIsTheOneLastGiven) {
  void* const initialWindow = reinterpret_cast<void*>(0x1234);
  void* const laterWindow = reinterpret_cast<void*>(0x5678);
  Start(kEnglish, hubtest::kInitModeWithSettingsFile, initialWindow);
  auto setKeyHandler = HUB_FUNCTION(hub_, CPDAPI_SetKeyHandler);
  for (const std::uint32_t type : {1u, 2u, 2u}) {
    EXPECT_EQ(setKeyHandler(provider_, type, SomeHandler, nullptr, 0, nullptr, nullptr, err_.text, err_.size()), 1);
    EXPECT_EQ(err_.str(), "");
  }

  auto getParam = HUB_FUNCTION(hub_, CPDAPI_GetProviderParam);
  void* window = nullptr;
  std::int32_t size = 0;
  EXPECT_EQ(getParam(kBridgeName, 1, &window, &size, err_.text, err_.size()), 1);
  EXPECT_EQ(window, initialWindow);
  EXPECT_EQ(size, 8);
  EXPECT_EQ(HUB_FUNCTION(hub_, CPDAPI_SetProviderParam)(kBridgeName, 1, laterWindow, nullptr, nullptr, err_.text,
                                                        err_.size()),
            1);
  EXPECT_EQ(getParam(kBridgeName, 1, &window, &size, err_.text, err_.size()), 1);
  EXPECT_EQ(window, laterWindow);
}

// The setting is ignored when starting with mode 3, so the call reports 0. It is read when
// starting with kInitModeWithSettingsFile, which also rewrites the file.
TEST_F(FrameTest, SettingsOfTheProviderFileAreLoadedInModeTwoOnly) {
  WriteSettings("[signal_com_message_pro_common_settings]\nuse_certificate_serial_number_instead_of_subject=1\n");
  Start(kEnglish, 3);
  auto useSerial = BRIDGE_FUNCTION(*this, CPAPI_UseCertificateSerialNumberInsteadOfSubject);
  EXPECT_EQ(useSerial(), 0);
  Stop();

  Start(kEnglish, hubtest::kInitModeWithSettingsFile);
  EXPECT_EQ(BRIDGE_FUNCTION(*this, CPAPI_UseCertificateSerialNumberInsteadOfSubject)(), 1);
  // The load wrote the formats back in the current layout.
  EXPECT_NE(testsupport::ReadBytes(settingsPath_).find("input_data_format=FORMAT_ASN1"), std::string::npos);
}

}  // namespace
}  // namespace bridgetest
