// The command line of cryptoproviders.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace cryptoproviders {

struct Options {
  bool help = false;           // print the usage only
  bool list = false;           // print the registry instead of opening the dialog
  std::int32_t filter = 3;     // the providers the dialog lists: 1 sign, 2 cipher, 3 all
  bool russian = false;        // the dialogs' language
  std::string settingsFile;    // the dispatcher settings file, as given (UTF-8)
};

extern const char* const kUsage;

// The options of the arguments (without the program name); nothing when they
// are not understood. The language defaults to the locale's (LC_ALL,
// LC_MESSAGES, LANG), the settings file to tavocrypto.ini beside the program.
std::optional<Options> ParseOptions(const std::vector<std::string>& arguments);

}  // namespace cryptoproviders
