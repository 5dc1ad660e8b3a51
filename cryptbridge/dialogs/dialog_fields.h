// What the settings dialogs share: their path fields, the "..." buttons that
// browse for a folder or choose a file for a field, the provider's dialog
// font and texts, and the error box over a dialog.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "compat/dialog_host.h"

namespace cryptbridge {

// The field's text, cut to kPathLimit characters: what a Windows edit of
// that limit would hold.
std::string FieldText(const compat::DialogWindow& dialog, int edit);
void SetFieldText(compat::DialogWindow& dialog, int edit, std::string_view text);

// What a "..." button does for its field: browse for a folder, or choose a
// file with the filter (a message id of "description|pattern|" pairs).
struct PathButton {
  int button;
  int edit;
  std::uint32_t title;
  std::uint32_t filter = 0;  // 0: a folder
};

// The button of that id among buttons; null when there is none.
const PathButton* FindPathButton(std::span<const PathButton> buttons, int id);

// Lets the user choose a folder or file for the field, starting from its
// text; true when the field was given the choice.
bool ChoosePath(compat::DialogWindow& dialog, const PathButton& button);

// Gives the dialog the font of the provider's parameter 3, if one was set.
void ApplyProviderFont(compat::DialogWindow& dialog);

// The provider's message of id, without arguments, in its current language.
std::string DialogText(std::uint32_t id);

// The provider's error box (caption "Error") over owner.
void ShowErrorBox(compat::WindowHandle owner, std::string_view text);

}  // namespace cryptbridge
