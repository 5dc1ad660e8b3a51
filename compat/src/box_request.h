// A message box as the hosts see it, and the answers its buttons give.
#pragma once

#include <string_view>

#include "user_input.h"

namespace compat {

enum class BoxButtons { kOk, kOkCancel, kYesNo };

struct BoxRequest {
  std::string_view text;     // Windows-1251
  std::string_view caption;  // Windows-1251
  BoxButtons buttons;
  unsigned icon;  // the icon bits of the type (kMbIconError ...), 0 for none
  unsigned type;  // the whole type, as MessageBoxA takes it
};

// The box that a MessageBox type asks for.
BoxRequest MakeBoxRequest(std::string_view text, std::string_view caption, unsigned type);

// The button that the action presses on the box; a box nobody answered, or
// answered with none of its buttons, gets the dismissed box's answer.
int AnswerOf(BoxButtons buttons, UserAction action);

// The action of a button id that a host answered; kNone for any other number.
UserAction ActionOfButton(int button);

// The words the transcript and the terminal use: "ok", "ok-cancel", "yes-no";
// "error", "question", "warning", "information" or "" for no icon; the answer's button word.
std::string_view ButtonsWord(BoxButtons buttons);
std::string_view IconWord(unsigned icon);
std::string_view AnswerWord(int answer);

}  // namespace compat
