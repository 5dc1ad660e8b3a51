// The dialog host: what stands in for DialogBoxIndirectParam. A dialog is its
// template (controls, ids and texts of one language) and its procedure, which
// the host drives with init and command events while the dialog runs modally.
//
// Hosts, in the order they are tried for each dialog:
//  - the scripted host, when TAVO_DIALOG_SCRIPT names a script file: tests and
//    automation queue the user's actions there, one per line, and each dialog
//    or message box takes the first one (see dialog_script.h);
//  - (a desktop host, when one is built, comes here)
//  - a terminal host, when the process has a controlling terminal: a dialog of
//    one edit becomes a prompt for a line (without echo in password mode), a
//    message box a question; it shows no other dialogs;
//  - none: the dialog ends as cancelled, without waiting for anyone.
// When TAVO_DIALOG_TRANSCRIPT names a file, every dialog and message box shown
// adds one line to it, whichever host showed it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "compat/resources.h"

namespace compat {

// A window of the host (HWND); null is no window.
using WindowHandle = void*;

// The command ids of the standard buttons (IDOK ...), which are also the
// answers of message boxes.
inline constexpr int kIdOk = 1;
inline constexpr int kIdCancel = 2;
inline constexpr int kIdYes = 6;
inline constexpr int kIdNo = 7;

enum class ControlKind { kStatic, kGroupBox, kEdit, kReadOnlyEdit, kListBox, kButton, kDefaultButton, kRadioButton };

// One control of a template; texts are UTF-8, as the desktop shows them.
struct DialogControl {
  int id;
  ControlKind kind;
  std::string_view text;
};

struct DialogTemplate {
  int id;
  LanguageId language;
  std::string_view caption;
  std::vector<DialogControl> controls;
};

// The running dialog as its procedure sees it. Texts passed here are
// Windows-1251, as with the "A" functions of the Windows API.
class DialogWindow {
 public:
  virtual ~DialogWindow() = default;
  // Ends the dialog; RunDialog returns the result.
  virtual void EndDialog(std::intptr_t result) = 0;
  // SetWindowText of the dialog itself.
  virtual void SetCaption(std::string_view text) = 0;
  // SetDlgItemText / GetDlgItemText; false, or an empty text, for an id the dialog lacks.
  virtual bool SetControlText(int controlId, std::string_view text) = 0;
  virtual std::string ControlText(int controlId) const = 0;
  // ES_PASSWORD: the edit hides what is typed into it. False for a control that is no edit.
  virtual bool SetPasswordMode(int controlId) = 0;
};

// What a dialog does: called on the host's thread while the dialog runs.
class DialogProcedure {
 public:
  virtual ~DialogProcedure() = default;
  virtual void OnInitDialog(DialogWindow& dialog) = 0;
  // A control's command; notification is the control's notification code (0 for a click).
  virtual void OnCommand(DialogWindow& dialog, int controlId, int notification) = 0;
};

// Runs the dialog modally, owned by parent, and returns the result its procedure
// ended it with. A dialog that no host can show ends as cancelled: 0. One that
// the user closes, or that its procedure leaves open after the user's action,
// gets the command kIdCancel, as closing its window would send, and ends with 0
// if the procedure still leaves it open.
std::intptr_t RunDialog(const DialogTemplate& dialog, DialogProcedure& procedure, WindowHandle parent);

}  // namespace compat
