// transrep's settings from any INI file and command line: the flag, period,
// window, user and number lists are read, checked and turned into the export's
// statements, whose text holds nothing of the settings but checked numbers.
//
// Input: the INI file's bytes, ended by a zero byte; then the command-line
// arguments (UTF-8, as a terminal passes them), each ended by a zero byte.
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "compat/text1251.h"
#include "driver/command_line.h"
#include "driver/export_query.h"
#include "driver/ini_direct_parse.h"
#include "driver/ini_file.h"
#include "driver/ini_settings.h"
#include "driver/normalise.h"
#include "evtrace.h"
#include "fuzz_input.h"

namespace {

namespace fs = std::filesystem;

constexpr std::time_t kNow = 1710158400;  // 11 March 2024

[[noreturn]] void Fail(const char* what, std::string_view detail = {}) {
  std::fprintf(stderr, "settings fuzzer: %s [%.*s]\n", what, static_cast<int>(detail.size()), detail.data());
  std::abort();
}

// The INI file's place; the log records of rejected settings go nowhere.
std::string IniPath() {
  static const std::string path = [] {
    std::string pattern = (fs::temp_directory_path() / "settings-fuzz-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) Fail("cannot make a folder");
    util_init("/dev/null", "", "transrep", 0);
    return (fs::path(pattern) / "transrep.ini").string();
  }();
  return path;
}

// "auto" asks the database, which a fuzzer has not.
bool NotMicrosoft(const std::string&) { return false; }

bool IsCheckedNumberList(std::string_view list) {
  if (list.empty()) return true;
  for (std::string_view rest = list;;) {
    const std::size_t comma = rest.find(',');
    const std::string_view item = rest.substr(0, comma);
    if (!IsDecimalNumber(std::string(item), 0, INT32_MAX)) return false;
    if (comma == std::string_view::npos) return true;
    rest.remove_prefix(comma + 1);
  }
}

std::size_t Count(std::string_view text, char c) { return static_cast<std::size_t>(std::count(text.begin(), text.end(), c)); }

// A statement whose values are all bound: one placeholder per value, and the
// only quoted texts the period's bounds and the daily window, which are numbers.
void CheckStatement(const BoundQuery& query, std::size_t quotedTexts) {
  if (Count(query.sql, '?') != query.params.size()) Fail("placeholders and values differ", query.sql);
  if (Count(query.sql, '\'') != 2 * quotedTexts) Fail("a quote in the statement", query.sql);
  for (char c : query.sql) {
    if (c < ' ' || c > '~' || c == ';' || c == '"' || c == '\\') Fail("a foreign character in the statement", query.sql);
  }
}

void CheckRequest(const ExportRequest& request) {
  const ExportSettings& s = request.settings;
  if (!IsCheckedNumberList(s.uidList) || !IsCheckedNumberList(s.excludeUidList)) Fail("an unchecked user list");
  const std::size_t periodTexts = s.wholeDay ? 2 : 4;
  CheckStatement(BuildExportQuery(s, request, true), periodTexts);
  CheckStatement(BuildExportQuery(s, request, false), periodTexts);
  CheckStatement(BuildClassFilterQuery(request), 0);
  MakeFlagFilterText(request);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::vector<std::string_view> parts = fuzzinput::SplitParts(data, size, 2);
  const std::string path = IniPath();
  std::ofstream(path, std::ios::binary | std::ios::trunc)
      .write(parts[0].data(), static_cast<std::streamsize>(parts[0].size()));
  std::vector<std::string> args;
  for (std::string_view arg : fuzzinput::SplitAtZeros(parts[1])) args.push_back(compat::Utf8ToCp1251(arg));

  Library::Ini::ReadValueDirect(path, "General", "Period", "");
  SettingsInput input = ReadIniSettings(Library::Ini::CIniFile(path), kNow);
  if (ApplyCommandLine(args, input) == CommandLineOutcome::printUsage) return 0;
  if (std::optional<ExportRequest> request = Normalise(input, path, kNow, NotMicrosoft)) CheckRequest(*request);
  return 0;
}
