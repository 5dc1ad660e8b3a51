// The hosts that show dialogs and message boxes, and the choice among them
// (the order is described in compat/dialog_host.h).
#pragma once

#include <memory>

#include "box_request.h"
#include "modal_dialog.h"

namespace compat {

class DialogHost {
 public:
  virtual ~DialogHost() = default;
  // Runs the dialog until it ends (DriveDialog) and says what the user did. A
  // host that cannot show such a dialog leaves it unrun and says kNone.
  virtual UserAction Run(ModalDialog& dialog, DialogProcedure& procedure) = 0;
  // The user's answer to the box; kNone when none could be had.
  virtual UserAction Ask(const BoxRequest& box) = 0;
};

// The first host that can show dialogs now; null when there is none. Chosen
// anew for each dialog, as the environment or the terminal may have changed.
std::unique_ptr<DialogHost> ChooseDialogHost();

}  // namespace compat
