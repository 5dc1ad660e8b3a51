// The management dialogs as a user works them: the dispatcher initialized in
// English or in Russian with a settings file of fake providers, the user's
// actions queued for the scripted dialog host, and what the registry, the
// settings files and the dialogs' transcript say afterwards.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "dispatcher_fixture.h"
#include "scripted_dialogs.h"

namespace hubtest {

struct DialogLanguage {
  const char* name;
  Language language;
};

inline void PrintTo(const DialogLanguage& language, std::ostream* out) { *out << language.name; }

inline constexpr DialogLanguage kDialogLanguages[] = {{"English", kEnglish}, {"Russian", kRussian}};

class ManagementTest : public DispatcherTest, public testing::WithParamInterface<DialogLanguage> {
 protected:
  bool Russian() const { return GetParam().language.primary == kRussian.primary; }
  // The text the dialogs show in the test's language.
  const char* Text(const char* english, const char* russian) const { return Russian() ? russian : english; }

  // Initializes the dispatcher in the test's language with the settings file.
  void Start(const std::string& settings);

  // Opens the provider list over every provider (or those of the filter),
  // preselecting preselect, and plays the actions. Its result; the provider
  // chosen is in chosen_.
  std::int32_t ShowList(std::initializer_list<std::string_view> actions, std::string_view preselect = "",
                        std::int32_t filter = 3);

  // The registered providers as "<section> [<provider>]", in registration order.
  std::vector<std::string> Registered();
  ProviderRecord RecordOf(std::string_view providerName);

  std::string SettingsBytes() const { return testsupport::ReadBytes(settingsPath_); }
  std::vector<testsupport::ShownDialog> Shown() const { return dialogs_.Transcript(); }
  // The lines of the transcript that are message boxes.
  std::vector<testsupport::ShownDialog> Boxes() const;

  testsupport::ScriptedDialogs dialogs_;
  std::string chosen_;
};

// Names a parameterized test's instance by its language.
std::string LanguageName(const testing::TestParamInfo<DialogLanguage>& info);

}  // namespace hubtest
