/*
 * Runs the transrep binary the way an operator would and turns what it leaves behind into values
 * the end-to-end tests can check. TransrepRun writes an INI file into its temporary folder from
 * its public fields, starts the binary with -ini and the test's arguments, and then reads back the
 * log file and the report file. The log is split into LogRecord entries, and the report bytes are
 * kept in a RunResult that can parse them into a Report. Every report that is neither signed nor
 * cut short is checked with xmllint. BaselineReport caches one unfiltered run, and
 * ExpectTransElements compares Trans elements against it.
 */
#include "transrep_run.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <regex>
#include <sstream>
#include <stdexcept>

#include "child_process.h"
#include "compat/text1251.h"
#include "pg_test_env.h"

namespace e2e {
namespace {

// "2024-03-11 10:04:28.322 [4711] L0 text": a record's first line; other lines continue it.
const std::regex kRecordStart(R"((\d{4}-\d\d-\d\d \d\d:\d\d:\d\d)\.\d{3} \[\d+\] (\S+) ?(.*))");

// A line matching kRecordStart opens a record; any other line is added to the last record after a
// '\n'. Lines before the first record are dropped. Trailing '\r' is stripped so that CRLF logs
// match the regex.
std::vector<LogRecord> ReadLog(const std::string& path) {
  std::vector<LogRecord> records;
  std::istringstream in(testsupport::ReadBytes(path));
  for (std::string line; std::getline(in, line);) {
    while (!line.empty() && line.back() == '\r') line.pop_back();
    std::smatch match;
    if (std::regex_match(line, match, kRecordStart)) {
      records.push_back({match[2], match[1], match[3]});
    } else if (!records.empty()) {
      records.back().text += "\n" + line;
    }
  }
  return records;
}

// Key order: LogFile, Output and Period, then the general lines, then [TAVO_DB] with its keys in
// std::map (alphabetical) order, then moreSections. general must end with a newline, or the
// [TAVO_DB] header joins its last line.
std::string IniText(const TransrepRun& run, const std::string& logPath, const std::string& general,
                    const std::map<std::string, std::string>& tavoDb) {
  std::string text = "[General]\nLogFile=" + logPath + "\nOutput=" + run.output + "\nPeriod=" + run.period +
                     "\n" + general + "[TAVO_DB]\n";
  for (const auto& [key, value] : tavoDb) text += key + "=" + value + "\n";
  return text + run.moreSections;
}

}  // namespace

// ADD_FAILURE marks the test failed and the throw stops it, since callers use the Report directly.
// A parse error from Report is recorded with its message and then rethrown.
Report RunResult::ParsedReport() const {
  if (!reportBytes) {
    ADD_FAILURE() << "the run left no report\n" << LogText();
    throw std::runtime_error("no report");
  }
  try {
    return Report(*reportBytes);
  } catch (const std::exception& e) {
    ADD_FAILURE() << "the report cannot be read: " << e.what();
    throw;
  }
}

// Only level 0 records count, and the text must match in full; LoggedPrefix serves other marks and
// partial matches.
bool RunResult::Logged(const std::string& text) const {
  for (const LogRecord& record : log) {
    if (record.mark == "L0" && record.text == text) return true;
  }
  return false;
}

bool RunResult::LoggedPrefix(const std::string& mark, const std::string& prefix) const {
  for (const LogRecord& record : log) {
    if (record.mark == mark && record.text.compare(0, prefix.size(), prefix) == 0) return true;
  }
  return false;
}

std::string RunResult::LogText() const {
  std::string text = "log of the run:\n";
  // Each record's text is cut to 600 characters so that failure messages stay readable.
  for (const LogRecord& record : log) text += record.time + " " + record.mark + " " + record.text.substr(0, 600) + "\n";
  return text;
}

// Connection settings come from the test environment, and the database name falls back to the
// environment's own. The vault folder is created empty and passed to the child as PWVAULT_DIR by
// Run.
TransrepRun::TransrepRun(const std::string& database) {
  const testsupport::PgTestEnv env = testsupport::LoadPgTestEnv();
  tavoDb = {{"Type", "POSTGRES"},
            {"Driver", "PostgreSQL ANSI"},
            {"Server", env.host},
            {"User", env.user},
            {"Password", env.password},
            {"DataBase", database.empty() ? env.database : database},
            {"AdditionalParameters", env.AdditionalParameters()}};
  std::filesystem::create_directory(dir_.path() / "vault");
  output = dir_.File("trans_info.xml");
}

RunResult TransrepRun::Run(const std::vector<std::string>& args) {
  const std::string iniPath = dir_.File("transrep.ini");
  const std::string logPath = dir_.File("transrep.log");
  std::error_code ignored;
  // Files from an earlier run are removed first, so a run that writes nothing is seen as leaving
  // nothing. The error_code overload keeps a missing file from throwing.
  std::filesystem::remove(logPath, ignored);
  std::filesystem::remove(output, ignored);
  testsupport::WriteBytes(iniPath, compat::Utf8ToCp1251(IniText(*this, logPath, general, tavoDb)));

  // The INI path is joined to -ini with no separator; the test's arguments follow in their order.
  std::vector<std::string> arguments{"-ini" + iniPath};
  arguments.insert(arguments.end(), args.begin(), args.end());
  testsupport::ChildResult child =
      testsupport::RunChild(binary, arguments, {"PWVAULT_DIR=" + dir_.File("vault")});

  RunResult result;
  result.exitCode = child.exitCode;
  result.log = ReadLog(logPath);
  // reportBytes stays empty when there is no output file, which ParsedReport turns into a failure.
  if (std::filesystem::exists(output)) {
    result.reportBytes = testsupport::ReadBytes(output);
    if (!signedReport && !reportCut) {
      EXPECT_EQ(XmllintComplaint(output), "") << "the report of a run with exit code " << result.exitCode;
    }
  }
  return result;
}

std::string XmllintComplaint(const std::string& path) {
  testsupport::ChildResult lint = testsupport::RunChild(XMLLINT_BINARY, {"--noout", path}, {});
  // xmllint writes its complaints to standard error, which the test's own output shows.
  return lint.exitCode == 0 ? std::string() : "xmllint rejects " + path + " (exit code " + std::to_string(lint.exitCode) + ")";
}

std::string XmllintCount(const std::string& path, const std::string& expression) {
  std::string count =
      testsupport::RunChild(XMLLINT_BINARY, {"--xpath", "count(" + expression + ")", path}, {}).standardOutput;
  while (!count.empty() && count.back() == '\n') count.pop_back();
  return count;
}

const Report& BaselineReport() {
  // A function-local static is built once per process. If the lambda throws, initialization is not
  // complete and the next call tries the run again.
  static const Report baseline = [] {
    TransrepRun run;
    RunResult result = run.Run();
    if (result.exitCode != 0) {
      ADD_FAILURE() << "the unfiltered export ended with " << result.exitCode << "\n" << result.LogText();
      throw std::runtime_error("no baseline");
    }
    return result.ParsedReport();
  }();
  return baseline;
}

void ExpectTransElements(const Report& report, const std::vector<std::string>& expected) {
  const std::vector<const XmlElement*>& actual = report.Transactions();
  EXPECT_EQ(actual.size(), expected.size()) << "number of Trans elements";
  for (std::size_t i = 0; i < std::min(actual.size(), expected.size()); ++i) {
    const std::string_view element = report.Source(*actual[i]);
    if (element == expected[i]) continue;
    std::size_t at = 0;
    while (at < element.size() && at < expected[i].size() && element[at] == expected[i][at]) ++at;
    const std::size_t from = at < 60 ? 0 : at - 60;
    ADD_FAILURE() << "Trans element " << i << " (TransNum " << actual[i]->Attr("TransNum") << ") differs at byte " << at
                  << "\n  written:  ..." << element.substr(from, 120) << "\n  expected: ..."
                  << std::string_view(expected[i]).substr(from, 120);
  }
}

std::string W(const std::string& utf8) { return compat::Utf8ToCp1251(utf8); }

}  // namespace e2e
