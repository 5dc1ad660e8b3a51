/*
 * Checks a path from a file chooser against a field's length limit and tells the user in their
 * language when it is refused.
 */
#include "cipherhub/dialogs/chosen_path.h"

#include <string>

#include "cipherhub/dialogs/dialog_texts.h"
#include "compat/message_box.h"
#include "winsupport/dialogs.h"
#include "winsupport/error_buffer.h"

namespace cipherhub {

bool FitsPathField(compat::WindowHandle owner, std::string_view path, std::size_t limit) {
  // A path of exactly limit characters still fits; only a longer one is refused.
  if (path.size() <= limit) return true;
  const std::string format = Localized("The path \"%s\" is longer than %zu characters and can not be used.",
                                       "Путь \"%s\" длиннее %zu символов и не может быть использован.");
  // The path is copied into a std::string because a string_view need not end in NUL, and the limit
  // goes in as a size_t to match %zu.
  winsupport::ShowMessageBox(owner, winsupport::FormatText(format.c_str(), std::string(path).c_str(), limit),
                             Localized("Attention", "Внимание"), compat::kMbIconError);
  return false;
}

}  // namespace cipherhub
