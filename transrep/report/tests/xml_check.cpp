/*
 * Checks report output with the real xmllint. Each check writes the document to a file in a new
 * temporary directory and runs xmllint on it through popen, returning what xmllint prints.
 * MakeDocument and WrittenBy build documents in memory, either inside a full report frame or
 * alone, for byte comparison.
 */
#include "xml_check.h"

#include <sys/wait.h>

#include <cstdio>

#include "report/trans_element.h"
#include "report/transactions_report.h"
#include "temp_dir.h"

namespace reporttest {

namespace {

using transrep::report::CReportOutput;

// exitCode stays -1 when popen fails or the command does not exit normally.
struct CommandResult {
  int exitCode = -1;
  std::string output;
};

// Runs a shell command and collects what it prints on standard output.
CommandResult RunCommand(const std::string& command) {
  CommandResult result;
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return result;
  char buffer[4096];
  // Reads in 4096-byte chunks until fread returns 0.
  for (size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;) result.output.append(buffer, n);
  int status = pclose(pipe);
  result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return result;
}

}  // namespace

XmlCheck CheckWellFormed(const std::string& document) {
  testsupport::TempDir dir;
  const std::string path = dir.File("report.xml");
  testsupport::WriteBytes(path, document);
  // The 2>&1 redirection sends xmllint's error text into output, so messages carries it. An exit
  // code of 0 is the only result counted as well formed.
  CommandResult result = RunCommand("xmllint --noout '" + path + "' 2>&1");
  return {result.exitCode == 0, result.output};
}

std::string EvaluateXPath(const std::string& document, const std::string& xpath) {
  testsupport::TempDir dir;
  const std::string path = dir.File("report.xml");
  testsupport::WriteBytes(path, document);
  // The xpath sits inside single shell quotes, so it must not contain a single quote. The tests
  // use double quotes in their predicates for this reason.
  CommandResult result = RunCommand("xmllint --xpath 'string(" + xpath + ")' '" + path + "'");
  // xmllint ends what it prints with a line feed of its own.
  if (!result.output.empty() && result.output.back() == '\n') result.output.pop_back();
  return result.output;
}

// Uses default settings, so the root carries only its fixed attributes and the period, plus one
// default Trans around the body. The inner braces end the report before the image is read, so its
// closing tag is included.
std::string MakeDocument(const std::function<void(CReportOutput&)>& writeBody) {
  CReportOutput output = CReportOutput::Open("", true);
  {
    transrep::report::CTransactionsReport report(output, ExportSettings{}, "1.0.0.1 Jan  1 2024 00:00:00");
    transrep::report::WriteTransStart(output, transrep::report::TransactionRow{});
    writeBody(output);
    transrep::report::WriteTransEnd(output);
  }
  return std::string(output.MemoryImage());
}

// No frame is written, so the result is exactly the bytes that writeBody writes.
std::string WrittenBy(const std::function<void(CReportOutput&)>& writeBody) {
  CReportOutput output = CReportOutput::Open("", true);
  writeBody(output);
  return std::string(output.MemoryImage());
}

}  // namespace reporttest
