/*
 * Backs the scripted dialog host with two files in the given directory. The constructor creates an
 * empty script and publishes both paths through environment variables, which the destructor
 * removes. Queue writes one action per line into the script, and Shown reads back the transcript
 * split at tabs.
 */
#include "scripted_dialogs.h"

#include <cstdlib>
#include <sstream>

#include "compat/dialog_script.h"
#include "temp_dir.h"

namespace bridgetest {

ScriptedDialogs::ScriptedDialogs(const std::filesystem::path& directory)
    : script_((directory / "dialog-script.txt").string()), transcript_((directory / "dialog-transcript.txt").string()) {
  testsupport::WriteBytes(script_, "");
  setenv(compat::kDialogScriptVariable, script_.c_str(), 1);
  setenv(compat::kDialogTranscriptVariable, transcript_.c_str(), 1);
}

ScriptedDialogs::~ScriptedDialogs() {
  unsetenv(compat::kDialogScriptVariable);
  unsetenv(compat::kDialogTranscriptVariable);
}

void ScriptedDialogs::Queue(const std::vector<std::string>& actions) const {
  std::string text;
  for (const std::string& action : actions) text += action + "\n";
  testsupport::WriteBytes(script_, text);
}

std::vector<std::vector<std::string>> ScriptedDialogs::Shown() const {
  std::vector<std::vector<std::string>> shown;
  std::istringstream lines(testsupport::ReadBytes(transcript_));
  for (std::string line; std::getline(lines, line);) {
    std::vector<std::string> fields;
    std::istringstream parts(line);
    // The line "dialog\t5001\t1" gives {"dialog", "5001", "1"}. An empty transcript line gives an
    // empty field list.
    for (std::string field; std::getline(parts, field, '\t');) fields.push_back(field);
    shown.push_back(std::move(fields));
  }
  return shown;
}

}  // namespace bridgetest
