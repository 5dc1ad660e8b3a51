#include "compat/dialog_host.h"

#include "dialog_hosts.h"
#include "dialog_transcript.h"

namespace compat {

// The parent matters to a desktop host only: the others show no windows.
std::intptr_t RunDialog(const DialogTemplate& dialogTemplate, DialogProcedure& procedure, WindowHandle) {
  ModalDialog dialog(dialogTemplate);
  const std::unique_ptr<DialogHost> host = ChooseDialogHost();
  const UserAction action = host ? host->Run(dialog, procedure) : UserAction::kNone;
  RecordDialog(dialog, action);
  return dialog.result();
}

}  // namespace compat
