// The host of the controlling terminal: a dialog with one edit becomes a
// prompt for a line, a message box its text and a question for its answer, a
// chooser a prompt for a path.
// Texts appear on the terminal as UTF-8.
#pragma once

#include <memory>

#include "dialog_hosts.h"
#include "unique_fd.h"

namespace compat {

class TerminalHost final : public DialogHost {
 public:
  // The host of the process's controlling terminal; null when it has none.
  static std::unique_ptr<TerminalHost> Open();

  explicit TerminalHost(UniqueFd tty) : tty_(std::move(tty)) {}

  // Shows only dialogs of statics, buttons and one edit: the title and the
  // prompt as one line, the typed line (hidden in password mode) pressing OK
  // on Enter, the end of input (Ctrl-D) pressing Cancel.
  void Run(ModalDialog& dialog, WindowHandle parent) override;
  // The caption and text, then y/n for Yes/No, Enter for OK, Enter or c for
  // OK/Cancel; asked again after another answer, a few times at most.
  UserAction Ask(const BoxRequest& box, WindowHandle owner) override;
  // The title as prompt for a path typed with echo; an empty line or the end of input cancels.
  Chosen ChooseFile(const FileChooserRequest& request) override;
  Chosen ChooseFolder(const FolderChooserRequest& request) override;

 private:
  UserInput Prompt(const ModalDialog& dialog);
  Chosen PromptForPath(const std::string& title, int filterIndex);

  UniqueFd tty_;
};

}  // namespace compat
