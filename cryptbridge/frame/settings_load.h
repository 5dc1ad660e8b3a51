// Reading the provider settings, and the one-time move of an older settings
// layout ([key carrier settings], [common settings], [chiper settings],
// [sign settings]) into the current sections.
#pragma once

#include <string_view>

#include "cryptbridge/frame/provider_state.h"
#include "cryptbridge/frame/settings_file.h"

namespace cryptbridge {

// The three algorithm names of [SignalComCommonSettings]; absent ones take
// the built-in names, or stay empty when emptyDefaults is set.
void ReadAlgorithmSettings(const SettingsFile& file, ProviderSettings& settings, bool emptyDefaults);

// Moves every old key into the current layout (deleting the old ones, with a
// ".sav" copy of the file taken first) and reads the current settings. The
// certificate approach is taken only while keepApproach is false.
void MigrateAndLoadSettings(const SettingsFile& file, ProviderSettings& settings, std::string_view baseDirectory,
                            bool keepApproach);

// "FORMAT_ASN1" gives 1, "FORMAT_PEM" 3, anything else 0, in any case.
int ParseDataFormat(std::string_view name);

}  // namespace cryptbridge
