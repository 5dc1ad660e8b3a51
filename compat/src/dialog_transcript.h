// The transcript of the dialogs and message boxes shown (see compat/dialog_script.h).
#pragma once

#include "box_request.h"
#include "modal_dialog.h"

namespace compat {

// Each adds its line when the environment names a transcript file.
void RecordDialog(const ModalDialog& dialog, UserAction action);
void RecordMessageBox(const BoxRequest& box, UserAction action, int answer);

}  // namespace compat
