// The hosts that show dialogs, message boxes and choosers, and the choice
// among them (the order is described in compat/dialog_host.h).
#pragma once

#include <memory>

#include "box_request.h"
#include "compat/file_chooser.h"
#include "modal_dialog.h"

namespace compat {

// What a chooser gave: the choice is valid when the action is kChosen.
struct Chosen {
  UserAction action = UserAction::kNone;
  FileChoice choice;
};

class DialogHost {
 public:
  virtual ~DialogHost() = default;
  // Starts the dialog and hands in the user's input until it ends or the user
  // stops acting on it. A host that cannot show such a dialog leaves it unstarted.
  virtual void Run(ModalDialog& dialog, WindowHandle parent) = 0;
  // The user's answer to the box; kNone when none could be had.
  virtual UserAction Ask(const BoxRequest& box, WindowHandle owner) = 0;
  virtual Chosen ChooseFile(const FileChooserRequest& request) = 0;
  virtual Chosen ChooseFolder(const FolderChooserRequest& request) = 0;
};

enum class HostRequest { kDialog, kMessageBox, kChooser };

// The first host that can show such a request now; null when there is none.
// Chosen anew for each request, as the environment or the terminal may have changed.
std::unique_ptr<DialogHost> ChooseDialogHost(HostRequest request, ControlLibrary hooks);

}  // namespace compat
