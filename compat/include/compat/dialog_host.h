// The dialog host: what stands in for DialogBoxIndirectParam. A dialog is its
// template (controls, ids and texts of one language) and its procedure, which
// the host drives with init and command events while the dialog runs modally.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "compat/resources.h"

namespace compat {

// A window of the host (HWND); null is no window.
using WindowHandle = void*;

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

// The running dialog as its procedure sees it.
class DialogWindow {
 public:
  virtual ~DialogWindow() = default;
  // Ends the dialog; RunDialog returns the result.
  virtual void EndDialog(std::intptr_t result) = 0;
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
// ended it with. With no host able to show it the dialog ends as cancelled: 0.
std::intptr_t RunDialog(const DialogTemplate& dialog, DialogProcedure& procedure, WindowHandle parent);

}  // namespace compat
