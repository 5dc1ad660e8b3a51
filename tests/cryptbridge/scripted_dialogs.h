// The user's part in a test: the script and transcript files of the scripted
// dialog host, named in the environment for as long as the object lives. Every
// test of the module has one, so that no prompt ever waits for a real user: with
// nothing queued, every dialog ends as cancelled.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace bridgetest {

class ScriptedDialogs {
 public:
  explicit ScriptedDialogs(const std::filesystem::path& directory);
  ~ScriptedDialogs();
  ScriptedDialogs(const ScriptedDialogs&) = delete;
  ScriptedDialogs& operator=(const ScriptedDialogs&) = delete;

  // The user's next actions, one per dialog or message box: "ok <text>", "cancel", "yes", "no".
  void Queue(const std::vector<std::string>& actions) const;

  // The dialogs and message boxes shown so far, one transcript line each, split into its fields.
  std::vector<std::vector<std::string>> Shown() const;

 private:
  std::string script_;
  std::string transcript_;
};

}  // namespace bridgetest
