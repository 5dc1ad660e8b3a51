#include "compat/dialog_host.h"

namespace compat {

// No desktop, terminal or scripted host is built in yet, so every dialog ends
// as the user's cancel would end it.
std::intptr_t RunDialog(const DialogTemplate&, DialogProcedure&, WindowHandle) { return 0; }

}  // namespace compat
