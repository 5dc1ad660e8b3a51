// A module with a copy of the library of its own, as each module of the system has.
#include "compat/message_box.h"

extern "C" __attribute__((visibility("default"))) int AskFromModule() {
  return compat::MessageBox(nullptr, "from the module", "Module", compat::kMbYesNo);
}

namespace {

// Ends with 42 on OK, with 0 on Cancel.
class EndsOnOk : public compat::DialogProcedure {
 public:
  void OnInitDialog(compat::DialogWindow&) override {}
  void OnCommand(compat::DialogWindow& dialog, int controlId, int) override {
    if (controlId == compat::kIdOk) dialog.EndDialog(42);
    if (controlId == compat::kIdCancel) dialog.EndDialog(0);
  }
};

const compat::DialogTemplate kModuleDialog{
    9,
    compat::kLanguageEnglish,
    "Module dialog",
    {0, 0, 120, 40},
    {{compat::kIdOk, compat::ControlKind::kDefaultButton, "OK", {7, 20, 50, 14}},
     {compat::kIdCancel, compat::ControlKind::kButton, "Cancel", {63, 20, 50, 14}}}};

}  // namespace

extern "C" __attribute__((visibility("default"))) int ShowDialogFromModule() {
  EndsOnOk procedure;
  return static_cast<int>(compat::RunDialog(kModuleDialog, procedure, nullptr));
}
