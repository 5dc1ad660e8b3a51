// A control library as a host application would supply it: its dialog runner
// types into the dialog's first edit and presses OK, its message box answers
// Yes. Each call is counted, so that a test sees which runner showed what.
#include <cstring>
#include <string>

#include "compat/control_library.h"

namespace {

int dialogsShown = 0;
int boxesShown = 0;
std::string lastBoxText;

}  // namespace

extern "C" {

__attribute__((visibility("default"))) std::intptr_t WkShowDialog(void*, const compat::DialogTemplate* dialogTemplate,
                                                                  std::intptr_t, compat::WindowHandle,
                                                                  compat::HostedDialog* dialog, std::intptr_t) {
  ++dialogsShown;
  if (!dialog->Start()) return 0;
  for (std::size_t i = 0; i < dialogTemplate->controls.size(); ++i) {
    if (dialogTemplate->controls[i].kind == compat::ControlKind::kEdit) {
      dialog->Type(static_cast<int>(i), "from the hook");
      break;
    }
  }
  for (std::size_t i = 0; i < dialogTemplate->controls.size(); ++i) {
    if (dialogTemplate->controls[i].id == compat::kIdOk) dialog->Click(static_cast<int>(i));
  }
  return 0;
}

__attribute__((visibility("default"))) int WkMessageBox(compat::WindowHandle, const char* text, const char*, unsigned) {
  ++boxesShown;
  lastBoxText = text;
  return compat::kIdYes;
}

__attribute__((visibility("default"))) int ControlLibraryDialogsShown() { return dialogsShown; }
__attribute__((visibility("default"))) int ControlLibraryBoxesShown() { return boxesShown; }
__attribute__((visibility("default"))) const char* ControlLibraryLastBoxText() { return lastBoxText.c_str(); }
}
