// The scripted dialog host's files, for tests and automation that play the
// user's part. They are named by environment variables, so that every module
// of a process (each with its own copy of this library) and every child
// process takes its actions from the same queue.
//
// The script (UTF-8): one user action per line, taken from the top by each
// dialog or message box shown (not by a dialog that its procedure ends as it
// starts), and removed from the file when taken:
//   ok            press OK (the dialog's edit keeps what its procedure put there)
//   ok <text>     type text (as Windows-1251) into the dialog's first edit, then press OK
//   cancel        press Cancel
//   yes, no       press Yes or No
// A dialog gets the command of the button (IDOK, IDCANCEL, IDYES, IDNO). With
// the variable set and the script empty or missing, every dialog and message
// box ends as cancelled (see message_box.h), and no other host is tried.
//
// The transcript (UTF-8): one line per dialog or message box shown, of seven
// tab-separated fields (tab, line feed and backslash written as \t, \n, \\):
//   dialog <id>   caption  static texts  button texts  password|edit|-  action  result
//   message-box   caption  text          buttons       icon|-           action  answer
// where texts of several controls are joined by " | ", action is the word of
// the action taken (ok, cancel, yes, no; none when nobody answered or the line
// named no action), result the number the dialog ended with, buttons one of
// ok, ok-cancel, yes-no, icon one of error, question, warning, information,
// and answer the word of the button answered. Typed text is never written.
#pragma once

namespace compat {

inline constexpr const char* kDialogScriptVariable = "TAVO_DIALOG_SCRIPT";
inline constexpr const char* kDialogTranscriptVariable = "TAVO_DIALOG_TRANSCRIPT";

}  // namespace compat
