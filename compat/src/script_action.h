// One line of a dialog script (the grammar is in compat/dialog_script.h).
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "user_input.h"

namespace compat {

enum class ScriptVerb { kUnknown, kOk, kCancel, kYes, kNo, kType, kSelect, kDoubleClick, kClick, kClose, kChoose };

struct ScriptAction {
  ScriptVerb verb = ScriptVerb::kUnknown;
  int control = 0;      // type, select, double-click, click
  int item = 0;         // select, double-click
  int filterIndex = 0;  // choose-filter; 0 keeps the chooser's filter
  // ok <text>, type <id> <text>, choose <path>: Windows-1251, wiped when the action ends.
  std::optional<std::string> text;

  ScriptAction() = default;
  ScriptAction(ScriptAction&&) = default;
  ScriptAction& operator=(ScriptAction&&) = default;
  ~ScriptAction() {
    if (text) WipeText(*text);
  }

  // The button of ok, cancel, yes and no; kNone for every other verb.
  UserAction Answer() const;
};

// The action of a line (UTF-8); kUnknown for a line that names none in full.
ScriptAction ParseScriptAction(std::string_view line);

}  // namespace compat
