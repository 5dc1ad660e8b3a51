// The dialog host: what stands in for DialogBoxIndirectParam. A dialog is its
// template (dialog_template.h) and its procedure, which the host drives with
// init, command and notification events while the dialog runs modally.
//
// Hosts, in the order they are tried for each dialog, message box or chooser:
//  - the scripted host, when TAVO_DIALOG_SCRIPT names a script file: tests and
//    automation queue the user's actions there (see dialog_script.h);
//  - the control library's hooks, for the calls that allow them, when a module
//    the process has loaded supplies them (control_library.h);
//  - the desktop host, when a display is present (DISPLAY or WAYLAND_DISPLAY):
//    a library of its own, loaded only then (dialog_host_plugin.h);
//  - a terminal host, when the process has a controlling terminal: a dialog of
//    one edit becomes a prompt for a line (without echo in password mode), a
//    message box a question, a chooser a prompt for a path; it shows no other dialogs;
//  - none: the dialog ends as cancelled, without waiting for anyone.
// TAVO_DIALOG_HOST forces one of them: "script", "hooks", "desktop",
// "terminal" or "none"; a forced host that cannot be had cancels.
// When TAVO_DIALOG_TRANSCRIPT names a file, every dialog, message box and
// chooser shown adds one line to it, whichever host showed it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "compat/dialog_template.h"

namespace compat {

// The variable that forces a host, and the names it takes.
inline constexpr const char* kDialogHostVariable = "TAVO_DIALOG_HOST";
inline constexpr std::string_view kHostScript = "script";
inline constexpr std::string_view kHostHooks = "hooks";
inline constexpr std::string_view kHostDesktop = "desktop";
inline constexpr std::string_view kHostTerminal = "terminal";
inline constexpr std::string_view kHostNone = "none";

// A window of the host (HWND); null is no window. A host takes a handle it did
// not make as no window.
using WindowHandle = void*;

// The command ids of the standard buttons (IDOK ...), which are also the
// answers of message boxes.
inline constexpr int kIdOk = 1;
inline constexpr int kIdCancel = 2;
inline constexpr int kIdYes = 6;
inline constexpr int kIdNo = 7;

// Notification codes that come with a control's command.
inline constexpr int kButtonClicked = 0;        // BN_CLICKED
inline constexpr int kListSelectionChange = 1;  // LBN_SELCHANGE (lists of kStyleNotify)
inline constexpr int kListDoubleClick = 2;      // LBN_DBLCLK (lists of kStyleNotify)
inline constexpr int kEditChange = 0x300;       // EN_CHANGE: the user changed the edit's text

// What list operations answer for no item (LB_ERR).
inline constexpr int kNoItem = -1;

// The running dialog as its procedure sees it. Texts are Windows-1251, as with
// the "A" functions of the Windows API. Operations on an id the dialog lacks do
// nothing and answer false, an empty text, 0 or kNoItem. Changes a procedure
// makes send it no notifications (unlike SetDlgItemText on Windows, which sends
// EN_CHANGE): a procedure that reacts to its own change calls its handler itself.
class DialogWindow {
 public:
  virtual ~DialogWindow() = default;

  // This dialog as the owner of message boxes, choosers and nested dialogs.
  virtual WindowHandle Handle() = 0;
  // Ends the dialog; RunDialog returns the result.
  virtual void EndDialog(std::intptr_t result) = 0;
  // SetWindowText of the dialog itself.
  virtual void SetCaption(std::string_view text) = 0;
  // The distinct control ids in template order.
  virtual std::vector<int> ControlIds() const = 0;
  // The control's style flags as they are now (kStylePassword, kStyleDisabled ...); 0 for none.
  virtual unsigned Style(int controlId) const = 0;

  // SetDlgItemText / GetDlgItemText.
  virtual bool SetControlText(int controlId, std::string_view text) = 0;
  virtual std::string ControlText(int controlId) const = 0;
  // ES_PASSWORD set at run time. False for a control that is no edit.
  virtual bool SetPasswordMode(int controlId) = 0;

  // EnableWindow. Disabling the control that has the focus first moves the
  // focus to the next enabled control that takes it, in template order.
  virtual bool EnableControl(int controlId, bool enable) = 0;
  virtual bool IsControlEnabled(int controlId) const = 0;
  // SetFocus / GetFocus: the id of the focused control, 0 when none has it.
  virtual bool SetFocus(int controlId) = 0;
  virtual int FocusedControl() const = 0;

  // CheckDlgButton / IsDlgButtonChecked, for radio buttons and check boxes.
  virtual bool CheckButton(int controlId, bool checked) = 0;
  virtual bool IsButtonChecked(int controlId) const = 0;

  // List boxes. LB_ADDSTRING: the index the item got (its sorted place in a
  // list of kStyleSort, else the end).
  virtual int ListAddString(int listId, std::string_view text) = 0;
  virtual bool ListClear(int listId) = 0;  // LB_RESETCONTENT
  virtual int ListCount(int listId) const = 0;
  virtual std::string ListItemText(int listId, int index) const = 0;
  // LB_SETCURSEL (kNoItem clears the selection) / LB_GETCURSEL.
  virtual bool ListSetSelection(int listId, int index) = 0;
  virtual int ListSelection(int listId) const = 0;
  // LB_SETITEMDATA / LB_GETITEMDATA: a value of the procedure's kept with the item.
  virtual bool ListSetItemData(int listId, int index, std::intptr_t data) = 0;
  virtual std::intptr_t ListItemData(int listId, int index) const = 0;
  // LB_SETHORIZONTALEXTENT, in pixels.
  virtual bool ListSetHorizontalExtent(int listId, int pixels) = 0;
  virtual int ListHorizontalExtent(int listId) const = 0;
  // The width in pixels of the text in the control's font (GetTextExtentPoint).
  virtual int TextWidth(int controlId, std::string_view text) const = 0;

  // WM_SETFONT, for the dialog itself and for a control (every control of the id).
  virtual void SetDialogFont(const DialogFont& font) = 0;
  virtual bool SetControlFont(int controlId, const DialogFont& font) = 0;

  // Where the dialog stands: centred on the screen, or moved by dialog units
  // from where it stands now (its template position at first).
  virtual void CenterOnScreen() = 0;
  virtual void MoveBy(int dx, int dy) = 0;
};

// What a dialog does: called on the host's thread while the dialog runs.
class DialogProcedure {
 public:
  virtual ~DialogProcedure() = default;
  // WM_INITDIALOG: the dialog stands as its template says, not shown yet.
  virtual void OnInitDialog(DialogWindow& dialog) = 0;
  // WM_COMMAND: a control's command with its notification (kButtonClicked,
  // kListSelectionChange, kListDoubleClick, kEditChange). Closing the dialog's
  // window (WM_CLOSE, Escape) comes as kIdCancel.
  virtual void OnCommand(DialogWindow& dialog, int controlId, int notification) = 0;
};

// Whether a call may be shown through the control library's hooks (control_library.h).
enum class ControlLibrary { kIgnore, kUse };

// Runs the dialog modally, owned by parent, and returns the result its procedure
// ended it with. A dialog that no host can show ends as cancelled: 0. One that
// the user closes, or that its procedure leaves open when the user stopped
// acting, gets the command kIdCancel, as closing its window would send, and
// ends with 0 if the procedure still leaves it open.
std::intptr_t RunDialog(const DialogTemplate& dialog, DialogProcedure& procedure, WindowHandle parent,
                        ControlLibrary hooks = ControlLibrary::kIgnore);

}  // namespace compat
