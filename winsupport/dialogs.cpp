/*
 * Finds the module's own dialog templates and hands them to the compat dialog host. Both dialogs
 * and message boxes pass along the module's control-library setting, which decides whether they go
 * through the hooks.
 */
#include "winsupport/dialogs.h"

#include <algorithm>

#include "compat/message_box.h"
#include "winsupport/own_module.h"

namespace winsupport {

std::intptr_t ShowDialogById(int id, compat::DialogProcedure& procedure, compat::WindowHandle parent,
                             Language language) {
  const ModuleResources& resources = OwnResources();
  const compat::LanguageId wanted = compat::MakeLanguageId(language.primaryLanguage, language.subLanguage);
  auto found =
      std::find_if(resources.dialogs.begin(), resources.dialogs.end(),
                   [&](const compat::DialogTemplate& dialog) { return dialog.id == id && dialog.language == wanted; });
  // A template that exists only in other languages also ends here, because the match needs both id
  // and language and there is no fallback to English.
  if (found == resources.dialogs.end()) return 0;
  return compat::RunDialog(*found, procedure, parent, resources.controlLibrary);
}

int ShowMessageBox(compat::WindowHandle owner, std::string_view text, std::string_view caption, unsigned type) {
  return compat::MessageBox(owner, text, caption, type, OwnResources().controlLibrary);
}

}  // namespace winsupport
