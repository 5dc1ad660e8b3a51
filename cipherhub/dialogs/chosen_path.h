// Paths chosen in a file chooser for a field of limited length.
#pragma once

#include <cstddef>
#include <string_view>

#include "compat/dialog_host.h"

namespace cipherhub {

// Whether the chosen path fits a field of limit characters. A longer one is
// refused with a message box rather than cut, since a cut path names another file.
bool FitsPathField(compat::WindowHandle owner, std::string_view path, std::size_t limit);

}  // namespace cipherhub
