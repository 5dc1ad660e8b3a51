// transrep run as an operator runs it: a folder of its own with the INI file, the
// log and the report, an empty password vault (so the INI password is used),
// and the database of the `postgres` fixture or another one of the same server.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "report_reader.h"
#include "temp_dir.h"

namespace e2e {

// The demo journal's trading days.
inline constexpr const char* kDemoPeriod = "20240311-20240315";

struct LogRecord {
  std::string mark;  // "L0", "L10", ... or "ERROR"
  std::string time;  // "YYYY-MM-DD HH:MM:SS", without the milliseconds
  std::string text;  // lines after the first joined with '\n'
};

struct RunResult {
  int exitCode = -1;
  std::vector<LogRecord> log;
  std::optional<std::string> reportBytes;  // the output file, when the run left one

  // The report the run left; fails the test and throws when there is none or it cannot be read.
  Report ParsedReport() const;
  // True when a record at level 0 has exactly this text.
  bool Logged(const std::string& text) const;
  // True when a record of the mark begins with the text.
  bool LoggedPrefix(const std::string& mark, const std::string& prefix) const;
  std::string LogText() const;  // the whole log, for failure messages
};

class TransrepRun {
 public:
  // With an empty database name, the database of the `postgres` fixture.
  explicit TransrepRun(const std::string& database = "");

  // [General] Period.
  std::string period = kDemoPeriod;
  // Lines added to [General] after LogFile, Output and Period (one "Key=value\n" each).
  std::string general;
  // [General] Output: the report file, in the run's folder unless a test names another.
  std::string output;
  // [TAVO_DB] of the INI file; tests change or erase entries before Run.
  std::map<std::string, std::string> tavoDb;
  // Further sections of the INI file, written after [TAVO_DB] as they stand.
  std::string moreSections;
  // The program that runs: the built one, or a copy installed elsewhere.
  std::string binary = TRANSREP_BINARY;
  // A signed report is no XML document itself: the test checks what it wraps.
  bool signedReport = false;
  // The report's disk filled up: it ends where it could not be written.
  bool reportCut = false;

  // Writes the INI file (UTF-8 text of the test, written as Windows-1251), removes the
  // log and report of an earlier run, runs transrep with -ini and the arguments (UTF-8,
  // as a shell passes them) and checks every report it leaves with xmllint.
  RunResult Run(const std::vector<std::string>& args = {});

  const testsupport::TempDir& Dir() const { return dir_; }

 private:
  testsupport::TempDir dir_;
};

// Runs xmllint --noout on the file; empty when it accepts it, else its complaint.
std::string XmllintComplaint(const std::string& path);

// The number that xmllint's XPath count(expression) gives for the file.
std::string XmllintCount(const std::string& path, const std::string& expression);

// The unfiltered export of the fixture's demo journal, run once per test process.
const Report& BaselineReport();

// Checks that the report's Trans elements are byte for byte the expected ones, in order;
// a difference is shown as the element's TransNum and a short excerpt, not whole elements.
void ExpectTransElements(const Report& report, const std::vector<std::string>& expected);

// The Windows-1251 bytes of a UTF-8 text, for comparing with report values.
std::string W(const std::string& utf8);

}  // namespace e2e
