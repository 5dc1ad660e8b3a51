/*
 * Shared helpers for the settings dialogs: reading and writing path fields, running a field's
 * "..." button, and showing the provider's texts. Both reading and writing cut the text to
 * kPathLimit, so a field never yields or receives more. ChoosePath starts from the field's current
 * text and writes the pick back only when the user made one.
 */
#include "cryptbridge/dialogs/dialog_fields.h"

#include <algorithm>

#include "compat/message_box.h"
#include "cryptbridge/frame/error_texts.h"
#include "cryptbridge/frame/key_carrier_paths.h"
#include "cryptbridge/frame/provider_state.h"
#include "cryptbridge/resources/message_ids.h"
#include "winsupport/file_dialogs.h"
#include "winsupport/language.h"
#include "winsupport/window_helpers.h"

namespace cryptbridge {

std::string FieldText(const compat::DialogWindow& dialog, int edit) {
  std::string text = dialog.ControlText(edit);
  text.resize(std::min(text.size(), kPathLimit));
  return text;
}

void SetFieldText(compat::DialogWindow& dialog, int edit, std::string_view text) {
  dialog.SetControlText(edit, text.substr(0, kPathLimit));
}

const PathButton* FindPathButton(std::span<const PathButton> buttons, int id) {
  // Linear search in which the first button with that id wins. Null means the id is no path
  // button, so callers go on to their own buttons.
  auto found = std::find_if(buttons.begin(), buttons.end(), [id](const PathButton& b) { return b.button == id; });
  return found != buttons.end() ? &*found : nullptr;
}

bool ChoosePath(compat::DialogWindow& dialog, const PathButton& button) {
  std::string path = FieldText(dialog, button.edit);
  const std::string title = DialogText(button.title);
  bool chosen = false;
  // A zero filter marks a folder button. Any other filter is a message of '|'-separated pairs,
  // which is split for the file dialog.
  if (button.filter == 0) {
    chosen = winsupport::BrowseForFolder(dialog.Handle(), title, path);
  } else {
    int filterIndex = 1;
    chosen =
        winsupport::SelectSaveFileName(dialog.Handle(), title, winsupport::FiltersOf(DialogText(button.filter), '|'),
                                       path, filterIndex, Provider().baseDirectory);
  }
  if (chosen) SetFieldText(dialog, button.edit, path);
  return chosen;
}

void ApplyProviderFont(compat::DialogWindow& dialog) {
  winsupport::SetDialogFont(dialog, static_cast<const compat::DialogFont*>(Provider().dialogFont));
}

std::string DialogText(std::uint32_t id) { return ProviderMessage(winsupport::CurrentLanguage(), id); }

void ShowErrorBox(compat::WindowHandle owner, std::string_view text) {
  compat::MessageBox(owner, text, DialogText(kMsgError), compat::kMbOk | compat::kMbIconError);
}

}  // namespace cryptbridge
