/*
 * Shows a message box through the host picked for it and returns AnswerOf for its buttons and the
 * user's action. When there is no host, the action is kNone. Every call is recorded in the
 * transcript.
 */
#include "compat/message_box.h"

#include "box_request.h"
#include "dialog_hosts.h"
#include "dialog_transcript.h"

namespace compat {

int MessageBox(WindowHandle owner, std::string_view text, std::string_view caption, unsigned type,
               ControlLibrary hooks) {
  const BoxRequest box = MakeBoxRequest(text, caption, type);
  const std::unique_ptr<DialogHost> host = ChooseDialogHost(HostRequest::kMessageBox, hooks);
  const UserAction action = host ? host->Ask(box, owner) : UserAction::kNone;
  const int answer = AnswerOf(box.buttons, action);
  RecordMessageBox(box, action, answer);
  return answer;
}

}  // namespace compat
