/*
 * Builds the input dialog's template for one language; only the button labels differ between
 * Russian and the other languages, and the control ids are the ones the input procedure uses.
 */
#include "winsupport/input_dialog.h"

namespace winsupport {

compat::DialogTemplate InputDialogTemplate(compat::LanguageId language) {
  const bool russian = language == compat::kLanguageRussian;
  using compat::ControlKind;
  // The caption and the prompt are placeholders, replaced when the dialog starts.
  return compat::DialogTemplate{
      kInputDialogId,
      language,
      "Dialog",
      {0, 0, 220, 62},
      {
          {kInputPromptControl, ControlKind::kStatic, "Edit title", {7, 7, 206, 10}},
          {kInputEditControl, ControlKind::kEdit, "", {7, 20, 206, 12}},
          {compat::kIdOk, ControlKind::kDefaultButton, russian ? "&Ввод" : "&Enter", {109, 41, 50, 14}},
          {compat::kIdCancel, ControlKind::kButton, russian ? "&Отмена" : "&Cancel", {163, 41, 50, 14}},
      }};
}

}  // namespace winsupport
