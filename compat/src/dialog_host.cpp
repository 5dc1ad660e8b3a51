/*
 * Runs a modal dialog through the host that fits the request, then finishes and records it; with
 * no host the dialog still finishes and yields its result.
 */
#include "compat/dialog_host.h"

#include "dialog_hosts.h"
#include "dialog_transcript.h"

namespace compat {

std::intptr_t RunDialog(const DialogTemplate& dialogTemplate, DialogProcedure& procedure, WindowHandle parent,
                        ControlLibrary hooks) {
  ModalDialog dialog(dialogTemplate, procedure);
  if (const std::unique_ptr<DialogHost> host = ChooseDialogHost(HostRequest::kDialog, hooks)) {
    host->Run(dialog, parent);
  }
  dialog.Finish();
  RecordDialog(dialog);
  return dialog.result();
}

}  // namespace compat
