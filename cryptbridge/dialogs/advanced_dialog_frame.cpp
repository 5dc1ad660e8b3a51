#include "cryptbridge/dialogs/advanced_dialog_frame.h"

#include "winsupport/dialogs.h"
#include "winsupport/language.h"

namespace cryptbridge {
namespace {

// How far an advanced dialog stands right of and below its template position,
// in dialog units, so that the main dialog's fields stay in sight.
constexpr int kAdvancedDialogOffset = 30;

}  // namespace

void AdvancedDialog::Show(int id, compat::WindowHandle owner) {
  winsupport::ShowDialogById(id, *this, owner, winsupport::CurrentLanguage());
}

void AdvancedDialog::OnInitDialog(compat::DialogWindow& dialog) {
  ApplyProviderFont(dialog);
  dialog.MoveBy(kAdvancedDialogOffset, kAdvancedDialogOffset);
  Fill(dialog);
}

void AdvancedDialog::OnCommand(compat::DialogWindow& dialog, int controlId, int notification) {
  if (notification != compat::kButtonClicked) return;
  if (const PathButton* button = FindPathButton(pathButtons_, controlId)) {
    ChoosePath(dialog, *button);
  } else if (controlId == compat::kIdOk) {
    if (Apply(dialog)) dialog.EndDialog(compat::kIdOk);
  } else if (controlId == compat::kIdCancel) {
    dialog.EndDialog(compat::kIdCancel);
  } else {
    OnButton(dialog, controlId);
  }
}

}  // namespace cryptbridge
