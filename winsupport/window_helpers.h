// Helpers on a running dialog and its controls.
#pragma once

#include "compat/dialog_host.h"

namespace winsupport {

// Centres the dialog on the screen; its size stays.
void CenterWindow(compat::DialogWindow& dialog);

// Enables or disables the control; the focus leaves a control being disabled first.
void EnableDialogItem(compat::DialogWindow& dialog, int controlId, bool enable);

// Sets the list's horizontal extent to its widest item text, in the list's
// font, plus 2 pixels, so that every item can be scrolled into view.
void FitListBoxExtent(compat::DialogWindow& dialog, int listId);

// Gives the dialog and every control the font (a dialog font of the
// provider's parameter 3); password edits get kDefaultGuiFont, whose glyphs
// show the masking character. Nothing for a null font.
void SetDialogFont(compat::DialogWindow& dialog, const compat::DialogFont* font);

}  // namespace winsupport
