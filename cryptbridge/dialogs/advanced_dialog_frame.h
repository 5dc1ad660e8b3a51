// What the two advanced dialogs do alike: where they stand, their font, their
// "..." buttons, Apply and Cancel.
#pragma once

#include <span>

#include "compat/dialog_host.h"
#include "cryptbridge/dialogs/dialog_fields.h"

namespace cryptbridge {

class AdvancedDialog : public compat::DialogProcedure {
 public:
  explicit AdvancedDialog(std::span<const PathButton> pathButtons) : pathButtons_(pathButtons) {}

  // Shows the template of id over owner in the provider's language.
  void Show(int id, compat::WindowHandle owner);

  void OnInitDialog(compat::DialogWindow& dialog) final;
  void OnCommand(compat::DialogWindow& dialog, int controlId, int notification) final;

 protected:
  // Fills the fields from the edited values.
  virtual void Fill(compat::DialogWindow& dialog) = 0;
  // Checks the fields and stores them into the edited values; false leaves the dialog open.
  virtual bool Apply(compat::DialogWindow& dialog) = 0;
  // A button of the dialog's own.
  virtual void OnButton(compat::DialogWindow&, int) {}

 private:
  std::span<const PathButton> pathButtons_;
};

}  // namespace cryptbridge
