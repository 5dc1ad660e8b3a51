// generate_journal: writes a demo journal of the trading server as SQL for psql.
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <string>
#include <string_view>

#include "calendar.h"
#include "journal.h"

namespace {

constexpr const char* kUsage =
    "usage: generate_journal --certs DIR [--transactions N] [--seed S] [--sessions K] [--first-date YYYY-MM-DD]\n"
    "Writes the SQL of a demo journal to standard output (for psql), and the certificates\n"
    "of its CA and signers and the report signer's key carrier with its password to DIR.\n"
    "The same options give the same journal.\n";

// It is not a std::exception, so main catches it separately to print the usage and return 2.
struct UsageError {
  std::string message;
};

template <class Number>
Number ParseNumber(std::string_view option, std::string_view text, Number lowest, Number highest) {
  Number value{};
  // from_chars must consume the whole text, so "12x", an empty text, a leading "+" or space, an
  // out-of-range value and, for unsigned types, a "-" all lead to the throw below.
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || value < lowest || value > highest) {
    throw UsageError{std::string(option) + " wants a number from " + std::to_string(lowest) + " to " +
                     std::to_string(highest) + ", not \"" + std::string(text) + "\""};
  }
  return value;
}

int ParseDate(std::string_view option, std::string_view text) {
  // Only the exact YYYY-MM-DD shape passes, so "2024-3-11" fails on length. "2024-03-11" becomes
  // 2024*10000 + 3*100 + 11 = 20240311, and IsValidDate then has the final say. A part out of
  // range throws ParseNumber's message rather than the date message.
  if (text.size() == 10 && text[4] == '-' && text[7] == '-') {
    const int date = ParseNumber<int>(option, text.substr(0, 4), 2001, 2999) * 10000 +
                     ParseNumber<int>(option, text.substr(5, 2), 1, 12) * 100 +
                     ParseNumber<int>(option, text.substr(8, 2), 1, 31);
    if (demo::IsValidDate(date)) return date;
  }
  throw UsageError{std::string(option) + " wants a date YYYY-MM-DD, not \"" + std::string(text) + "\""};
}

demo::JournalOptions ParseOptions(int argc, char** argv) {
  demo::JournalOptions options;
  for (int i = 1; i < argc; ++i) {
    const std::string_view option = argv[i];
    // Every option takes a value, and a repeated option overwrites the earlier one.
    if (i + 1 >= argc) throw UsageError{"missing value of " + std::string(option)};
    const std::string_view value = argv[++i];
    if (option == "--certs") {
      options.certificatesDir = value;
    } else if (option == "--transactions") {
      options.transactions = ParseNumber<std::int64_t>(option, value, 1, 2000000000);
    } else if (option == "--seed") {
      options.seed = ParseNumber<std::uint64_t>(option, value, 0, UINT64_MAX);
    } else if (option == "--sessions") {
      options.sessions = ParseNumber<int>(option, value, 1, 1000);
    } else if (option == "--first-date") {
      options.firstDate = ParseDate(option, value);
    } else {
      throw UsageError{"unknown option " + std::string(option)};
    }
  }
  if (options.certificatesDir.empty()) throw UsageError{"--certs DIR is required"};
  return options;
}

}  // namespace

int main(int argc, char** argv) {
  try {
    const demo::JournalOptions options = ParseOptions(argc, argv);
    // setvbuf must come before any output on stdout. The buffer is static so that it outlives main
    // while stdout is flushed at exit.
    static char buffer[1 << 20];
    std::setvbuf(stdout, buffer, _IOFBF, sizeof buffer);
    demo::WriteJournal(options, stdout);
    return 0;
  } catch (const UsageError& error) {
    std::fprintf(stderr, "generate_journal: %s\n%s", error.message.c_str(), kUsage);
    return 2;
  } catch (const std::exception& error) {
    std::fprintf(stderr, "generate_journal: %s\n", error.what());
    return 1;
  }
}
