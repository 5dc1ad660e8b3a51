/*
 * Shows the input template through a dialog procedure that sets the caption and prompt on start,
 * copies the edit's text on OK and ends the dialog. InputTextDialog reads that text only after the
 * dialog returned kIdOk. The procedure wipes its copies of the typed text with explicit_bzero once
 * they are no longer needed.
 */
#include "winsupport/input_dialog.h"

#include <string.h>

#include "winsupport/dialogs.h"
#include "winsupport/parent_window.h"
#include "winsupport/window_helpers.h"

namespace winsupport {
namespace {

void Wipe(std::string& text) { explicit_bzero(text.data(), text.size()); }

class InputTextProcedure : public compat::DialogProcedure {
 public:
  // title_ and prompt_ are views into the caller's texts, which outlive the procedure because it
  // lives only within InputTextDialog.
  InputTextProcedure(std::string_view title, std::string_view prompt, bool password)
      : title_(title.substr(0, kInputTitleMax)), prompt_(prompt.substr(0, kInputTitleMax)), password_(password) {}
  ~InputTextProcedure() override { Wipe(text_); }
  InputTextProcedure(const InputTextProcedure&) = delete;
  InputTextProcedure& operator=(const InputTextProcedure&) = delete;

  void OnInitDialog(compat::DialogWindow& dialog) override {
    CenterWindow(dialog);
    dialog.SetCaption(title_);
    dialog.SetControlText(kInputPromptControl, prompt_);
    if (password_) dialog.SetPasswordMode(kInputEditControl);
  }

  void OnCommand(compat::DialogWindow& dialog, int controlId, int) override {
    if (controlId == compat::kIdOk) {
      std::string typed = dialog.ControlText(kInputEditControl);
      text_.assign(typed, 0, kInputValueMax);
      Wipe(typed);
      dialog.EndDialog(compat::kIdOk);
    } else if (controlId == compat::kIdCancel) {
      // Ending with 0 rather than kIdCancel makes a cancelled dialog look the same as a missing
      // template.
      dialog.EndDialog(0);
    }
  }

  // What was typed when the dialog was confirmed.
  const std::string& text() const { return text_; }

 private:
  std::string_view title_;
  std::string_view prompt_;
  bool password_;
  std::string text_;
};

}  // namespace

int InputTextDialog(std::string_view title, std::string_view prompt, std::string& value, bool password) {
  InputTextProcedure procedure(title, prompt, password);
  if (ShowDialogById(kInputDialogId, procedure, ParentWindow(), CurrentLanguage()) != compat::kIdOk) return 0;
  value = procedure.text();
  return 1;
}

}  // namespace winsupport
