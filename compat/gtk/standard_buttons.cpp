#include "standard_buttons.h"

namespace gtkhost {

// Russian for Russian and English otherwise; Yes, No, Open and Save carry a "_" mnemonic, OK and
// Cancel none.
const char* ButtonLabel(StandardButton button, compat::LanguageId language) {
  const bool russian = language == compat::kLanguageRussian;
  switch (button) {
    case StandardButton::kOk:
      return russian ? "ОК" : "OK";
    case StandardButton::kCancel:
      return russian ? "Отмена" : "Cancel";
    case StandardButton::kYes:
      return russian ? "_Да" : "_Yes";
    case StandardButton::kNo:
      return russian ? "_Нет" : "_No";
    case StandardButton::kOpen:
      return russian ? "_Открыть" : "_Open";
    case StandardButton::kSave:
      return russian ? "_Сохранить" : "_Save";
  }
  return "OK";
}

}  // namespace gtkhost
