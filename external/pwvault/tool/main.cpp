// pwvault: stores, lists and removes the values of the password vault.
#include <cstdio>
#include <exception>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "compat/text1251.h"
#include "secret_input.h"
#include "vault.h"
#include "vault_error.h"
#include "vault_location.h"

namespace {

// Exit status for a failure once the arguments have parsed: a VaultError, another std::exception,
// or a failed flush of standard output.
constexpr int kExitFailure = 1;
// Exit status when the arguments do not parse; main then prints kUsage to standard error rather
// than standard output.
constexpr int kExitUsage = 2;

constexpr const char* kUsage =
    "Usage: pwvault set [--ini PATH] APPLICATION SETTING\n"
    "       pwvault remove [--ini PATH] APPLICATION SETTING\n"
    "       pwvault list\n"
    "       pwvault --help\n"
    "\n"
    "  set      stores a value, read from standard input: one line, or typed\n"
    "           without echo at a terminal\n"
    "  remove   removes a value\n"
    "  list     prints the application, setting and INI file of every entry,\n"
    "           never a value\n"
    "  --ini PATH  the entry serves only this INI file, and comes before the\n"
    "           application's own entry for it\n"
    "\n"
    "SETTING is SECTION.KEY of the program's INI file, as TAVO_DB.Password.\n"
    "The vault is the folder named by PWVAULT_DIR, else \"pwvault\" beside this program.\n";

struct Command {
  std::string verb;
  std::string iniPath;
  std::vector<std::string> operands;
};

// list, --help and -h count only as the sole argument. set and remove need exactly two operands
// and at most one --ini anywhere after the verb. A second --ini, an --ini with an empty or missing
// path, or any other word starting with '-' gives nullopt. Example: "set --ini a.ini App
// TAVO_DB.Password" gives iniPath "a.ini" and operands "App" and "TAVO_DB.Password".
std::optional<Command> ParseCommand(int argc, char** argv) {
  std::vector<std::string_view> args(argv + 1, argv + argc);
  if (args.size() == 1 && (args[0] == "list" || args[0] == "--help" || args[0] == "-h")) {
    return Command{std::string(args[0]), {}, {}};
  }
  if (args.empty() || (args[0] != "set" && args[0] != "remove")) return std::nullopt;
  Command command{std::string(args[0]), {}, {}};
  for (std::size_t i = 1; i < args.size(); ++i) {
    // i + 1 is checked before args[i + 1] is read; a repeated --ini fails this test and falls
    // through to the dash rule below.
    if (args[i] == "--ini" && i + 1 < args.size() && !args[i + 1].empty() && command.iniPath.empty()) {
      // ++i consumes the path so it is not taken as an operand.
      command.iniPath = args[++i];
    } else if (args[i].starts_with('-')) {
      return std::nullopt;
    } else {
      command.operands.emplace_back(args[i]);
    }
  }
  if (command.operands.size() != 2) return std::nullopt;
  return command;
}

// Names arrive in the terminal's UTF-8; the vault keeps them in Windows-1251, as
// the programs that ask for them spell them. INI paths are the file system's own.
pwvault::EntryName NameOf(const Command& command) {
  // Only the application and setting are converted; the INI path passes through unchanged.
  return {compat::Utf8ToCp1251(command.operands[0]), compat::Utf8ToCp1251(command.operands[1]), command.iniPath};
}

void Set(const Command& command) {
  // The prompt uses the operands as typed, in UTF-8, before conversion.
  std::string prompt = "Value of " + command.operands[1] + " for " + command.operands[0] + ": ";
  // ReadSecretLine throws for an empty or oversized value, so nothing is stored in either case.
  pwvault::SecretBytes value = pwvault::ReadSecretLine(prompt, pwvault::kMaxValueSize);
  pwvault::StoreValue(pwvault::LocateVault(), NameOf(command), value);
}

void Remove(const Command& command) { pwvault::RemoveValue(pwvault::LocateVault(), NameOf(command)); }

void List() {
  for (const pwvault::EntryName& name : pwvault::ListEntries(pwvault::LocateVault())) {
    // Names go back to UTF-8 for the terminal, one entry per line, tab-separated, with the INI
    // path column only when the entry has one.
    std::string line = compat::Cp1251ToUtf8(name.application) + "\t" + compat::Cp1251ToUtf8(name.setting);
    if (!name.iniPath.empty()) line += "\t" + name.iniPath;
    std::puts(line.c_str());
  }
}

// Any verb other than help, set and remove is list, the only other verb ParseCommand lets through.
int Run(const Command& command) {
  if (command.verb == "--help" || command.verb == "-h") {
    std::fputs(kUsage, stdout);
  } else if (command.verb == "set") {
    Set(command);
  } else if (command.verb == "remove") {
    Remove(command);
  } else {
    List();
  }
  // A failed flush, such as a full disk, turns into a failure status, so truncated output is not
  // reported as success.
  return std::fflush(stdout) == 0 ? 0 : kExitFailure;
}

}  // namespace

int main(int argc, char** argv) {
  std::optional<Command> command = ParseCommand(argc, argv);
  if (!command) {
    std::fputs(kUsage, stderr);
    return kExitUsage;
  }
  try {
    return Run(*command);
  } catch (const pwvault::VaultError& error) {
    // Vault errors are converted from Windows-1251 before printing; other exceptions print their
    // text as it is.
    std::fprintf(stderr, "pwvault: %s\n", compat::Cp1251ToUtf8(error.what()).c_str());
  } catch (const std::exception& error) {
    std::fprintf(stderr, "pwvault: %s\n", error.what());
  }
  // Reached only after one of the handlers above.
  return kExitFailure;
}
