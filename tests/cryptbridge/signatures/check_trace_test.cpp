// The trace of CPAPI_CheckData, written by a process of its own: whether the
// trace is on is decided once per process, at its first check.
#include <gmock/gmock.h>

#include <cstdio>
#include <optional>

#include "child_process.h"
#include "signature_fixture.h"

namespace signature_test {
namespace {

// One parsed trace line. The defaulted operator== lets EXPECT_EQ compare whole vectors of them.
struct TraceLine {
  int number;
  std::string label;
  long value;
  bool operator==(const TraceLine&) const = default;
};

// gtest finds this PrintTo through the argument's namespace and uses it to print a mismatched
// element, so a failure shows each line as "<number> [label] value".
void PrintTo(const TraceLine& line, std::ostream* out) {
  *out << "<" << line.number << "> [" << line.label << "] " << line.value;
}

// "[MM/DD hh:mm:ss.mmm]<number>\t[label] value", or nothing for a line of another form.
std::optional<TraceLine> ParseTraceLine(const std::string& line) {
  // labelStart gets its value from %n, which sscanf does not count in its return value. That is
  // why exactly seven conversions are expected.
  int month = 0, day = 0, hour = 0, minute = 0, second = 0, millisecond = 0, number = 0, labelStart = 0;
  // %2d also accepts a single digit, so the check that index 19 is ']' pins the stamp to its full
  // 20 characters. For example, "[01/02 03:04:05.006]<4196>\t[Begin] 0" passes, but "[1/2
  // 03:04:05.006]..." does not.
  const bool stamped = std::sscanf(line.c_str(), "[%2d/%2d %2d:%2d:%2d.%3d]<%d>\t[%n", &month, &day, &hour, &minute,
                                   &second, &millisecond, &number, &labelStart) == 7 &&
                       labelStart > 0 && line.size() > 20 && line[19] == ']';
  // rfind takes the last "] ", so a label that itself contains "] " stays whole. The check against
  // labelStart rejects a match that falls inside the stamp.
  const std::size_t labelEnd = line.rfind("] ");
  if (!stamped || labelEnd == std::string::npos || labelEnd < static_cast<std::size_t>(labelStart)) return std::nullopt;
  const std::string value = line.substr(labelEnd + 2);
  // The value must be non-empty and contain only digits and minus signs. A line ending in '\r' or
  // holding words after the label is therefore not a trace line.
  if (value.empty() || value.find_first_not_of("-0123456789") != std::string::npos) return std::nullopt;
  return TraceLine{number, line.substr(labelStart, labelEnd - labelStart), std::stol(value)};
}

// Every line of the trace file; a line of another form fails the test.
std::vector<TraceLine> ReadTrace(const std::string& file) {
  std::vector<TraceLine> lines;
  std::istringstream text(testsupport::ReadBytes(file));
  // Lines are split at '\n' only. Each line is either added or reported as a failure, and reading
  // goes on, so one bad line does not hide the lines after it.
  for (std::string line; std::getline(text, line);) {
    const std::optional<TraceLine> parsed = ParseTraceLine(line);
    if (parsed) {
      lines.push_back(*parsed);
    } else {
      ADD_FAILURE() << "not a trace line: " << line;
    }
  }
  return lines;
}

class CheckTrace : public SignatureTest {
 protected:
  // Runs the client in a folder of its own whose "cryptbridge.ini" ends with moreSettings.
  std::string RunChecks(const std::string& folder, const std::string& moreSettings,
                        const std::vector<std::string>& files) {
    // Each run gets its own folder. The client changes into that folder, so its output.log lands
    // there and one run's trace cannot mix with another's.
    const std::filesystem::path directory = temp_.path() / folder;
    std::filesystem::create_directory(directory);
    const std::string settings = (directory / "cryptbridge.ini").string();
    // moreSettings is appended after the PKI's settings, so a section it adds, such as
    // [log_enable], comes last in the file.
    testsupport::WriteBytes(settings, ProviderSettings(Pki(), false) + moreSettings);
    // "60" is the time limit, in seconds, that /usr/bin/timeout gives the client. A client killed
    // by the timeout exits non-zero and fails the EXPECT_EQ on the exit code.
    std::vector<std::string> arguments = {"60", SIGNATURE_CHECK_CLIENT, directory.string(), settings};
    arguments.insert(arguments.end(), files.begin(), files.end());
    const testsupport::ChildResult run = testsupport::RunChild("/usr/bin/timeout", arguments);
    EXPECT_EQ(run.exitCode, 0);
    return run.standardOutput;
  }

  std::string SignedFile(const std::string& name, const std::string& bytes) {
    const std::string file = temp_.File(name);
    testsupport::WriteBytes(file, bytes);
    return file;
  }
};

TEST_F(CheckTrace, NumberedPointsFollowTheCheckWhenSwitchedOn) {
  const std::string good = SignedFile("good.dat", TextWithSignature(kText, Sign({Pki().gost}, TerminatedText())));
  const std::string expired =
      SignedFile("expired.dat", TextWithSignature(kText, Sign({Pki().expired}, TerminatedText())));
  const std::string unsigned_ = SignedFile("unsigned.dat", TextWithSignature(kText, "no signature"));

  // The client prints one result per file, in argument order, so "1\n0\n0\n" means the good file
  // passed and the other two failed.
  EXPECT_EQ(RunChecks("traced", "[log_enable]\nlog_enable=1\n", {good, expired, unsigned_}), "1\n0\n0\n");

  const CertificateNames gost = NamesOf(Pki().gost);
  const CertificateNames old = NamesOf(Pki().expired);
  // The expected lines form three groups, one per file in the order checked. The unsigned file's
  // group stops at RecognizeMessageFormat, with no signer lines.
  const std::vector<TraceLine> expected = {
      {4196, "Begin", 0}, {4267, "need check?", 0}, {4343, "Result", 0}, {4350, "count", 1},
      {4374, gost.issuer, 0}, {4380, gost.serial, 0}, {4386, gost.subject, 0}, {4408, "Was found", 0},
      {4424, "Check failed", 0}, {4444, "Success", 0},
      // Message-PRO's status 128: a signature did not verify.
      {4196, "Begin", 0}, {4267, "need check?", 0}, {4343, "Result", 128}, {4350, "count", 1},
      {4374, old.issuer, 0}, {4380, old.serial, 0}, {4386, old.subject, 0}, {4408, "Was found", 0},
      {4419, "Checked", 0}, {4452, "One error", 1},
      {4196, "Begin", 0}, {4267, "need check?", 0}, {4289, "RecognizeMessageFormat", 0}};
  // The whole file is compared in order, so an extra, missing or reordered point fails the test.
  EXPECT_EQ(ReadTrace((temp_.path() / "traced" / "output.log").string()), expected);
}

TEST_F(CheckTrace, IsOffUnlessTheSettingsSwitchItOn) {
  const std::string good = SignedFile("good.dat", TextWithSignature(kText, Sign({Pki().gost}, TerminatedText())));
  EXPECT_EQ(RunChecks("quiet", "", {good}), "1\n");
  // Without the log_enable section, the folder must not even hold an empty log file.
  EXPECT_FALSE(std::filesystem::exists(temp_.path() / "quiet" / "output.log"));
}

}  // namespace
}  // namespace signature_test
