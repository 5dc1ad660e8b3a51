#include "compat/message_box.h"

#include "box_request.h"
#include "dialog_hosts.h"
#include "dialog_transcript.h"

namespace compat {

// The owner matters to a desktop host only, as in RunDialog.
int MessageBox(WindowHandle, std::string_view text, std::string_view caption, unsigned type) {
  const BoxRequest box = MakeBoxRequest(text, caption, type);
  const std::unique_ptr<DialogHost> host = ChooseDialogHost();
  const UserAction action = host ? host->Ask(box) : UserAction::kNone;
  const int answer = AnswerOf(box.buttons, action);
  RecordMessageBox(box, action, answer);
  return answer;
}

}  // namespace compat
