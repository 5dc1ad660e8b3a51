/*
 * Thin helpers over compat::DialogWindow. FitListBoxExtent sets the list's extent to its widest
 * item plus 2, and SetDialogFont gives the dialog and each control the font, with password-styled
 * controls getting kDefaultGuiFont instead.
 */
#include "winsupport/window_helpers.h"

#include <algorithm>

namespace winsupport {

void CenterWindow(compat::DialogWindow& dialog) { dialog.CenterOnScreen(); }

void EnableDialogItem(compat::DialogWindow& dialog, int controlId, bool enable) {
  dialog.EnableControl(controlId, enable);
}

void FitListBoxExtent(compat::DialogWindow& dialog, int listId) {
  int widest = 0;
  for (int i = 0; i < dialog.ListCount(listId); ++i) {
    // Each item is measured in the list's own font.
    widest = std::max(widest, dialog.TextWidth(listId, dialog.ListItemText(listId, i)));
  }
  // An empty list leaves widest at 0, so the extent is 2.
  dialog.ListSetHorizontalExtent(listId, widest + 2);
}

void SetDialogFont(compat::DialogWindow& dialog, const compat::DialogFont* font) {
  if (font == nullptr) return;
  dialog.SetDialogFont(*font);
  for (int id : dialog.ControlIds()) {
    const bool password = (dialog.Style(id) & compat::kStylePassword) != 0;
    dialog.SetControlFont(id, password ? compat::kDefaultGuiFont : *font);
  }
}

}  // namespace winsupport
