// Playing the user's part in a test's dialogs and message boxes: actions
// queued in the scripted host's script, and the transcript of what was shown
// (the formats are in compat/dialog_script.h). While the object lives the
// environment names its files, so that every module of the test and every
// child process started meanwhile use them. Nothing queued, every dialog ends
// as cancelled: a test run from a terminal never prompts there.
#pragma once

#include <cstdlib>
#include <optional>
#include <ostream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "compat/dialog_script.h"
#include "temp_dir.h"

namespace testsupport {

// One line of the transcript, its fields unescaped.
struct ShownDialog {
  std::string kind;     // "dialog <id>" or "message-box"
  std::string caption;  // UTF-8
  std::string text;     // UTF-8
  std::string buttons;  // the dialog's button texts, or the box's buttons
  std::string mode;     // the dialog's edit mode, or the box's icon
  std::string action;   // the action taken: ok, cancel, yes, no or none
  std::string result;   // what the dialog ended with, or the box's answer

  bool operator==(const ShownDialog&) const = default;
};

inline void PrintTo(const ShownDialog& shown, std::ostream* out) {
  *out << "{" << shown.kind << " | " << shown.caption << " | " << shown.text << " | " << shown.buttons << " | "
       << shown.mode << " | " << shown.action << " | " << shown.result << "}";
}

class ScriptedDialogs {
 public:
  ScriptedDialogs()
      : savedScript_(Saved(compat::kDialogScriptVariable)), savedTranscript_(Saved(compat::kDialogTranscriptVariable)) {
    WriteBytes(scriptPath(), "");
    setenv(compat::kDialogScriptVariable, scriptPath().c_str(), 1);
    setenv(compat::kDialogTranscriptVariable, transcriptPath().c_str(), 1);
  }
  ~ScriptedDialogs() {
    Restore(compat::kDialogScriptVariable, savedScript_);
    Restore(compat::kDialogTranscriptVariable, savedTranscript_);
  }
  ScriptedDialogs(const ScriptedDialogs&) = delete;
  ScriptedDialogs& operator=(const ScriptedDialogs&) = delete;

  // Adds actions ("ok <text>", "ok", "cancel", "yes", "no") after those still queued.
  void Queue(std::initializer_list<std::string_view> actions) {
    std::string script = ReadBytes(scriptPath());
    for (std::string_view action : actions) script.append(action).push_back('\n');
    WriteBytes(scriptPath(), script);
  }

  // The actions not taken yet.
  std::vector<std::string> Queued() const { return Lines(ReadBytes(scriptPath())); }

  std::vector<ShownDialog> Transcript() const {
    std::vector<ShownDialog> shown;
    for (const std::string& line : Lines(ReadBytes(transcriptPath()))) {
      std::vector<std::string> fields = Fields(line);
      fields.resize(7);
      shown.push_back({fields[0], fields[1], fields[2], fields[3], fields[4], fields[5], fields[6]});
    }
    return shown;
  }

  // The transcript as it stands in the file.
  std::string TranscriptText() const { return ReadBytes(transcriptPath()); }

  std::string scriptPath() const { return dir_.File("dialogs.script"); }
  std::string transcriptPath() const { return dir_.File("dialogs.transcript"); }

 private:
  static std::optional<std::string> Saved(const char* variable) {
    const char* value = std::getenv(variable);
    return value != nullptr ? std::optional<std::string>(value) : std::nullopt;
  }
  static void Restore(const char* variable, const std::optional<std::string>& value) {
    if (value) {
      setenv(variable, value->c_str(), 1);
    } else {
      unsetenv(variable);
    }
  }
  static std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }
  static std::vector<std::string> Fields(const std::string& line) {
    std::vector<std::string> fields(1);
    for (std::size_t i = 0; i < line.size(); ++i) {
      const char c = line[i];
      if (c == '\t') {
        fields.emplace_back();
      } else if (c == '\\' && i + 1 < line.size()) {
        const char escaped = line[++i];
        fields.back() += escaped == 't' ? '\t' : escaped == 'n' ? '\n' : escaped;
      } else {
        fields.back() += c;
      }
    }
    return fields;
  }

  TempDir dir_;
  std::optional<std::string> savedScript_;
  std::optional<std::string> savedTranscript_;
};

}  // namespace testsupport
