#include "winsupport/dialogs.h"

#include <algorithm>

#include "winsupport/own_module.h"

namespace winsupport {

std::intptr_t ShowDialogById(int id, compat::DialogProcedure& procedure, compat::WindowHandle parent,
                             Language language) {
  const auto& dialogs = OwnResources().dialogs;
  const compat::LanguageId wanted = compat::MakeLanguageId(language.primaryLanguage, language.subLanguage);
  auto found = std::find_if(dialogs.begin(), dialogs.end(), [&](const compat::DialogTemplate& dialog) {
    return dialog.id == id && dialog.language == wanted;
  });
  return found == dialogs.end() ? 0 : compat::RunDialog(*found, procedure, parent);
}

}  // namespace winsupport
