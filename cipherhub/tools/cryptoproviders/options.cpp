/*
 * Turns the command-line arguments into Options. The language starts from the locale; then the
 * arguments are read in order, and the last --filter or --language given wins. An unknown option,
 * an option missing its value, a bad value or a second positional argument makes the whole parse
 * return nothing, even when --help is present. With no file named, the settings file is
 * tavocrypto.ini in the program's folder.
 */
#include "options.h"

#include <cstdlib>
#include <string_view>

#include "compat/paths.h"

namespace cryptoproviders {
namespace {

constexpr char kDefaultSettingsFile[] = "tavocrypto.ini";

// The locale's language decides, as the first of these that is set does for messages.
bool LocaleIsRussian() {
  // Only the first non-empty variable decides. For example, LC_ALL=C with LANG=ru_RU gives
  // English, because LC_ALL is checked first and does not start with "ru".
  for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* value = std::getenv(variable);
    if (value != nullptr && *value != '\0') return std::string_view(value).starts_with("ru");
  }
  return false;
}

// The numbers match Options::filter and are passed unchanged to the provider list dialog: 1 sign,
// 2 cipher, 3 all.
std::optional<std::int32_t> FilterOf(std::string_view name) {
  if (name == "sign") return 1;
  if (name == "cipher") return 2;
  if (name == "all") return 3;
  return std::nullopt;
}

std::optional<bool> RussianOf(std::string_view name) {
  if (name == "ru") return true;
  if (name == "en") return false;
  return std::nullopt;
}

}  // namespace

const char* const kUsage =
    "usage: cryptoproviders [--help] [--list] [--filter sign|cipher|all] [--language en|ru] [SETTINGS_FILE]\n"
    "Opens the crypto provider list of the dispatcher settings file SETTINGS_FILE (tavocrypto.ini\n"
    "beside the program when none is named) to add, remove and configure providers; the dialog\n"
    "needs a desktop (DISPLAY or WAYLAND_DISPLAY). --list prints the registered providers as a\n"
    "table instead. Relative paths in the file are taken from its folder.\n";

std::optional<Options> ParseOptions(const std::vector<std::string>& arguments) {
  Options options;
  options.russian = LocaleIsRussian();
  std::optional<std::string> settingsFile;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    // When --filter or --language is the last argument, hasValue is false. The argument then falls
    // through to the final branch, because it starts with "-", and the parse fails.
    const bool hasValue = i + 1 < arguments.size();
    if (argument == "--help") {
      options.help = true;
    } else if (argument == "--list") {
      options.list = true;
    } else if (argument == "--filter" && hasValue) {
      // The pre-increment consumes the value, so the loop does not read it again as an argument of
      // its own.
      const std::optional<std::int32_t> filter = FilterOf(arguments[++i]);
      if (!filter) return std::nullopt;
      options.filter = *filter;
    } else if (argument == "--language" && hasValue) {
      const std::optional<bool> russian = RussianOf(arguments[++i]);
      if (!russian) return std::nullopt;
      options.russian = *russian;
    } else if (!argument.starts_with("-") && !settingsFile) {
      settingsFile = argument;
    } else {
      return std::nullopt;
    }
  }
  // With no file named, the result is the program folder plus "/tavocrypto.ini"; a named file is
  // kept as given, relative or not.
  options.settingsFile = settingsFile.value_or(compat::GetProgramDir() + "/" + kDefaultSettingsFile);
  return options;
}

}  // namespace cryptoproviders
