// A running dialog as a host shows it: the template and the state of every
// control to draw, the user's input to hand in, and a view that hears of every
// change the dialog's procedure makes. The state and the rules (what a click
// on a radio button does, which notifications a list sends, where the focus
// goes) live in the dialog itself, so that every host shows the same dialog.
// Controls are named by their index in the template, since labels share ids.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "compat/dialog_host.h"

namespace compat {

struct ListItem {
  std::string text;  // Windows-1251
  std::intptr_t data = 0;
};

// One control as it stands now.
struct ControlState {
  std::string text;             // Windows-1251
  unsigned style = kStyleNone;  // the template's, with run-time changes (kStylePassword, kStyleDisabled)
  bool checked = false;
  std::vector<ListItem> items;
  int selection = kNoItem;
  int horizontalExtent = 0;        // pixels
  std::optional<DialogFont> font;  // none: the dialog's font
};

// Where the dialog stands: centred on the screen, or at its template position
// moved by an offset in dialog units.
struct DialogPlacement {
  bool centered = false;
  int dx = 0;
  int dy = 0;

  bool operator==(const DialogPlacement&) const = default;
};

// What a host's view hears while the dialog runs. Each call comes after the change.
class DialogView {
 public:
  virtual ~DialogView() = default;
  virtual void ControlChanged(int index) = 0;
  virtual void FocusChanged(int index) = 0;
  // Caption, font or placement of the dialog itself.
  virtual void DialogChanged() = 0;
  // The dialog ended: the host leaves its modal loop.
  virtual void DialogEnded() = 0;
  // The width in pixels of the text in the control's font.
  virtual int TextWidth(int index, std::string_view text) const = 0;
  // The view's own window handle, which procedures pass as owner of what they show.
  virtual WindowHandle Handle() = 0;
};

class HostedDialog {
 public:
  virtual ~HostedDialog() = default;

  virtual const DialogTemplate& Template() const = 0;
  virtual std::string Caption() const = 0;  // Windows-1251
  virtual DialogFont Font() const = 0;
  virtual DialogPlacement Placement() const = 0;
  virtual const ControlState& Control(int index) const = 0;
  // The index of the focused control; kNoItem when none has the focus.
  virtual int FocusIndex() const = 0;

  // The view hears of changes from now on; null detaches it. A host attaches
  // its view before Start and detaches it before it is destroyed.
  virtual void Attach(DialogView* view) = 0;
  // Runs the procedure's init; false when the procedure ended the dialog there,
  // and the host shows nothing.
  virtual bool Start() = 0;
  virtual bool Ended() const = 0;

  // The user's input, each sent to the procedure as Windows sends it. Input to
  // a disabled control, a read-only edit or an index out of range is ignored.
  // Typing replaces the edit's text and sends kEditChange.
  virtual void Type(int index, std::string_view text) = 0;
  // Selects the list's item (kNoItem: none); kListSelectionChange for kStyleNotify lists.
  virtual void Select(int index, int item) = 0;
  // Selects the item, then kListDoubleClick for kStyleNotify lists.
  virtual void DoubleClick(int index, int item) = 0;
  // A button's click: an auto radio button or check box changes its state
  // first, then the procedure gets the command with kButtonClicked.
  virtual void Click(int index) = 0;
  // The focus moves to the control (the user tabbed or clicked there).
  virtual void MoveFocus(int index) = 0;
  // The window's close box or Escape: the command kIdCancel.
  virtual void Close() = 0;
};

}  // namespace compat
