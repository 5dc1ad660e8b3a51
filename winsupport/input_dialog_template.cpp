#include "winsupport/input_dialog.h"

namespace winsupport {

compat::DialogTemplate InputDialogTemplate(compat::LanguageId language) {
  const bool russian = language == compat::kLanguageRussian;
  using compat::ControlKind;
  // The caption and the prompt are placeholders, replaced when the dialog starts.
  return compat::DialogTemplate{kInputDialogId,
                                language,
                                "Dialog",
                                {
                                    {kInputPromptControl, ControlKind::kStatic, "Edit title"},
                                    {kInputEditControl, ControlKind::kEdit, ""},
                                    {compat::kIdOk, ControlKind::kDefaultButton, russian ? "&Ввод" : "&Enter"},
                                    {compat::kIdCancel, ControlKind::kButton, russian ? "&Отмена" : "&Cancel"},
                                }};
}

}  // namespace winsupport
