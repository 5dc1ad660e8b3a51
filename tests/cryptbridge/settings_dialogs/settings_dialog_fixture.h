// The provider's settings dialogs opened as the dispatcher's "Configure"
// opens them, in the language the dispatcher was initialized in, over a
// settings file and a folder of key carriers, trust directories,
// certificates and keys. The user's part is queued for the scripted host.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "dispatcher_fixture.h"
#include "scripted_dialogs.h"
#include "settings_dialog_language.h"

namespace settingstest {

inline constexpr char kBridgeName[] = "SignalComMessageAndSSLPro";

inline constexpr char kSignSection[] = "signal_com_message_pro_sign_settings";
inline constexpr char kCommonSection[] = "signal_com_message_pro_common_settings";
inline constexpr char kChannelSection[] = "SIGNAL_COM_SSL_PRO_CIPHER_SETTINGS";

class SettingsDialogTest : public hubtest::DispatcherTest, public testing::WithParamInterface<DialogLanguage> {
 protected:
  // The folder's carriers and files, the provider's settings file with
  // InitialSettings(), the dispatcher initialized in the language and the
  // folder as the provider's base directory.
  void SetUp() override;
  void TearDown() override;

  // CPDAPI_ConfigCryptoProvider for the provider, on its own settings file or on another.
  std::int32_t Configure(const char* settingsFile = nullptr);

  // Valid values of every edited key from the folder, and keys the dialogs do not edit.
  std::string InitialSettings() const;

  void Queue(const std::vector<std::string>& steps);

  // [section] key of the provider's settings file.
  std::string Setting(std::string_view section, std::string_view key) const;
  std::string SettingsBytes() const { return testsupport::ReadBytes(providerSettings_); }

  // The text with each "<dir>" replaced by the test's folder.
  std::string InFolder(std::string text) const;
  // A path in the test's folder.
  std::string Path(std::string_view name) const { return dir_.File(name); }

  // The last line of the transcript of that kind ("dialog 2018", "message-box", "folder" ...).
  testsupport::ShownDialog LastShown(std::string_view kind) const;

  const DialogLanguage& Texts() const { return GetParam(); }

  testsupport::ScriptedDialogs dialogs_;
  const std::string providerSettings_ = dir_.File("cryptbridge.ini");
};

// The folder's key carriers and trust directories, and its certificate and key files.
inline constexpr const char* kDirectories[] = {"ds",       "ds/pse", "ds/ca", "ds/crl", "ch",  "ch/pse", "ch/ca",
                                               "ch/inter", "ch/crl", "old",   "old/ca", "new", "new/ca", "oldca"};
inline constexpr const char* kFiles[] = {"ds/sign.cer",   "ds/sign.key", "ch/cipher.cer",
                                         "ch/cipher.key", "old/my.cer",  "new/my.cer"};

// Every test runs in English and in Russian.
inline auto BothLanguages() { return testing::Values(kEnglishDialogs, kRussianDialogs); }
std::string LanguageName(const testing::TestParamInfo<DialogLanguage>& info);

}  // namespace settingstest
