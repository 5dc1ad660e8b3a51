// A dialog while a host runs it: the window its procedure works on, and the
// steps every host takes with it.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "compat/dialog_host.h"
#include "user_input.h"

namespace compat {

class ModalDialog final : public DialogWindow {
 public:
  // A control with its current text (Windows-1251).
  struct Control {
    int id;
    ControlKind kind;
    std::string text;
    bool password = false;
  };

  explicit ModalDialog(const DialogTemplate& dialog);
  // Texts typed into the dialog may be passwords.
  ~ModalDialog() override;
  ModalDialog(const ModalDialog&) = delete;
  ModalDialog& operator=(const ModalDialog&) = delete;

  void EndDialog(std::intptr_t result) override;
  void SetCaption(std::string_view text) override;
  bool SetControlText(int controlId, std::string_view text) override;
  std::string ControlText(int controlId) const override;
  bool SetPasswordMode(int controlId) override;

  int id() const { return id_; }
  const std::string& caption() const { return caption_; }
  const std::vector<Control>& controls() const { return controls_; }
  bool ended() const { return ended_; }
  // What the procedure ended the dialog with; 0 while it runs.
  std::intptr_t result() const { return result_; }

  // The texts of the controls of those kinds in template order, joined by separator.
  std::string TextsOf(std::initializer_list<ControlKind> kinds, std::string_view separator) const;

  // The edit that typed text goes into: the first one of the template; null when there is none.
  Control* FirstEdit();
  const Control* FirstEdit() const;

 private:
  Control* Find(int controlId);
  const Control* Find(int controlId) const;

  int id_;
  std::string caption_;
  std::vector<Control> controls_;
  bool ended_ = false;
  std::intptr_t result_ = 0;
};

// The input's text into the first edit, then the command of its action, then
// the closing of a dialog left open (see RunDialog).
UserAction ApplyInput(ModalDialog& dialog, DialogProcedure& procedure, const UserInput& input);

// Runs the dialog as one user would: the procedure's init, then the input that
// ask gives for the dialog as init left it (not asked for when init ended the
// dialog), applied with ApplyInput.
template <class Ask>
UserAction DriveDialog(ModalDialog& dialog, DialogProcedure& procedure, Ask&& ask) {
  procedure.OnInitDialog(dialog);
  if (dialog.ended()) return UserAction::kNone;
  const UserInput input = ask(static_cast<const ModalDialog&>(dialog));
  return ApplyInput(dialog, procedure, input);
}

}  // namespace compat
