// A module with a copy of the library of its own, as each module of the system has.
#include "compat/message_box.h"

extern "C" __attribute__((visibility("default"))) int AskFromModule() {
  return compat::MessageBox(nullptr, "from the module", "Module", compat::kMbYesNo);
}
