/*
 * Turns a MessageBox type into the box the hosts show, and maps the hosts' answers back to button
 * ids and to the words the transcript and terminal use. MakeBoxRequest picks the button set;
 * AnswerOf then keeps only answers that are buttons of that set and gives the dismissed answer for
 * the rest.
 */
#include "box_request.h"

#include "compat/message_box.h"

namespace compat {
namespace {

constexpr unsigned kButtonsMask = 0x0F;
constexpr unsigned kIconMask = 0xF0;

bool IsButtonOf(BoxButtons buttons, UserAction action) {
  switch (buttons) {
    case BoxButtons::kOk:
      return action == UserAction::kOk;
    case BoxButtons::kOkCancel:
      return action == UserAction::kOk || action == UserAction::kCancel;
    case BoxButtons::kYesNo:
      return action == UserAction::kYes || action == UserAction::kNo;
  }
  return false;
}

int DismissedAnswer(BoxButtons buttons) {
  switch (buttons) {
    case BoxButtons::kOk:
      return kIdOk;
    case BoxButtons::kOkCancel:
      return kIdCancel;
    case BoxButtons::kYesNo:
      return kIdNo;
  }
  return kIdCancel;
}

}  // namespace

BoxRequest MakeBoxRequest(std::string_view text, std::string_view caption, unsigned type) {
  BoxButtons buttons = BoxButtons::kOk;
  // Any other button bits leave kOk, so type 0x3 for example shows a lone OK.
  if ((type & kButtonsMask) == kMbOkCancel) buttons = BoxButtons::kOkCancel;
  if ((type & kButtonsMask) == kMbYesNo) buttons = BoxButtons::kYesNo;
  return {text, caption, buttons, type & kIconMask, type};
}

int AnswerOf(BoxButtons buttons, UserAction action) {
  // A Yes/No box answered kOk fails IsButtonOf and so answers kIdNo.
  return IsButtonOf(buttons, action) ? CommandOf(action) : DismissedAnswer(buttons);
}

UserAction ActionOfButton(int button) {
  switch (button) {
    case kIdOk:
      return UserAction::kOk;
    case kIdCancel:
      return UserAction::kCancel;
    case kIdYes:
      return UserAction::kYes;
    case kIdNo:
      return UserAction::kNo;
    default:
      // Host answers outside the four ids become kNone, which AnswerOf turns into the dismissed
      // answer.
      return UserAction::kNone;
  }
}

std::string_view ButtonsWord(BoxButtons buttons) {
  switch (buttons) {
    case BoxButtons::kOk:
      return "ok";
    case BoxButtons::kOkCancel:
      return "ok-cancel";
    case BoxButtons::kYesNo:
      return "yes-no";
  }
  return "ok";
}

std::string_view IconWord(unsigned icon) {
  switch (icon) {
    case kMbIconError:
      return "error";
    case kMbIconQuestion:
      return "question";
    case kMbIconWarning:
      return "warning";
    case kMbIconInformation:
      return "information";
    default:
      return "";
  }
}

std::string_view AnswerWord(int answer) {
  switch (answer) {
    case kIdOk:
      return "ok";
    case kIdYes:
      return "yes";
    case kIdNo:
      return "no";
    default:
      // Every id other than OK, Yes and No, kIdCancel included, reads as cancel.
      return "cancel";
  }
}

}  // namespace compat
