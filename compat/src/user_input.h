// What the user did to a dialog or a message box, as the hosts report it.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace compat {

// kNone: nobody acted (no host, nothing queued, no answer to be had);
// kChosen: a chooser's choice was made.
enum class UserAction { kNone, kOk, kCancel, kYes, kNo, kChosen };

// "ok", "cancel", "yes", "no", "choose", "none".
std::string_view WordOf(UserAction action);

// The button command of an action; kNone is the closing of the window, IDCANCEL.
int CommandOf(UserAction action);

// Overwrites a text that may hold a password before it is given back.
void WipeText(std::string& text);

// An action with the text typed before it (Windows-1251), if any was typed.
// The typed text may be a password, so it is wiped when the input ends.
struct UserInput {
  UserAction action = UserAction::kNone;
  std::optional<std::string> typed;

  UserInput() = default;
  UserInput(UserAction a, std::optional<std::string> text = std::nullopt) : action(a), typed(std::move(text)) {}
  UserInput(UserInput&&) = default;
  UserInput& operator=(UserInput&&) = default;
  ~UserInput() {
    if (typed) WipeText(*typed);
  }
};

}  // namespace compat
