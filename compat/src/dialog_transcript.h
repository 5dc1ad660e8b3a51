// The transcript of the dialogs, message boxes and choosers shown (see compat/dialog_script.h).
#pragma once

#include "box_request.h"
#include "dialog_hosts.h"
#include "modal_dialog.h"

namespace compat {

// Each adds its line when the environment names a transcript file.
void RecordDialog(const ModalDialog& dialog);
void RecordMessageBox(const BoxRequest& box, UserAction action, int answer);
void RecordFileChooser(const FileChooserRequest& request, const Chosen& chosen);
void RecordFolderChooser(const FolderChooserRequest& request, const Chosen& chosen);

}  // namespace compat
