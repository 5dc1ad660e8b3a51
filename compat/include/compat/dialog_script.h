// The scripted dialog host's files, for tests and automation that play the
// user's part. They are named by environment variables, so that every module
// of a process (each with its own copy of this library) and every child
// process takes its actions from the same queue.
//
// The script (UTF-8): one user action per line, taken from the top and removed
// from the file when taken. A dialog takes its first action when its procedure's
// init left it open, and goes on taking steps until it ends; an answer ends its
// part, and so does a line that names no action or an empty script: a dialog
// still open then is closed (kIdCancel, see RunDialog). Steps:
//   type <id> <text>         replace the text of edit <id> (kEditChange follows)
//   select <id> <index>      select item <index> (0-based, -1 none) of list <id>
//   double-click <id> <index>   select it and double-click it
//   click <id>               click button, radio button or check box <id>
//   close                    close the window (kIdCancel)
// Answers, for dialogs and message boxes:
//   ok            press OK (the dialog's edit keeps what its procedure put there)
//   ok <text>     put text into the dialog's first edit, then press OK
//   cancel        press Cancel
//   yes, no       press Yes or No
// A dialog gets the command of the answer (IDOK, IDCANCEL, IDYES, IDNO) whether
// or not it has such a button, as Enter and Escape do. Steps to a control the
// dialog lacks, or one disabled or read-only, do nothing. Choosers take:
//   choose <path>                 choose the file or folder
//   choose-filter <n> <path>      choose it with filter <n> (1-based) selected
//   cancel                        cancel the chooser
// Texts and paths are typed as UTF-8 and reach the dialog as Windows-1251. With
// the variable set and the script empty or missing, every dialog, box and
// chooser ends as cancelled (see message_box.h), and no other host is tried.
//
// The transcript (UTF-8): one line per dialog, message box or chooser, written
// when it ends (a dialog opened from another's command comes before it), of
// seven tab-separated fields (tab, line feed and backslash written as \t, \n, \\):
//   dialog <id>   caption  static texts  button texts  password|edit|-   actions  result
//   message-box   caption  text          buttons       icon|-            action   answer
//   open-file     title    initial path  filters       filter index      action   chosen path
//   save-file     (as open-file)
//   folder        title    initial path  -             -                 action   chosen path
// where texts of several controls are joined by " | ", the edit mode is that
// of the first edit, actions are the dialog's steps and answer as written
// above, without typed text ("type 1009", "select 1002 0", "ok"; joined by
// ", "; none when nobody acted), result the number the dialog ended with,
// buttons one of ok, ok-cancel, yes-no, icon one of error, question, warning,
// information, answer the word of the button answered, filters their
// "description|pattern" pairs joined by " | ", and a chooser's action choose,
// cancel or none. Typed text is never written.
#pragma once

namespace compat {

inline constexpr const char* kDialogScriptVariable = "TAVO_DIALOG_SCRIPT";
inline constexpr const char* kDialogTranscriptVariable = "TAVO_DIALOG_TRANSCRIPT";

}  // namespace compat
