// The look of the dialogs: controls as compact as Windows draws them, so that
// each keeps the size its template gives it instead of the theme's minimum.
#pragma once

namespace gtkhost {

// The style class of every dialog window this library makes.
inline constexpr const char* kDialogStyleClass = "tavo-dialog";

// Installs the style for the windows of kDialogStyleClass on the default screen; once.
void InstallDialogStyle();

}  // namespace gtkhost
