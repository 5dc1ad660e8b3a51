// The digital signature group's advanced dialog.
#include <array>

#include "cryptbridge/dialogs/advanced_dialog_frame.h"
#include "cryptbridge/dialogs/advanced_dialogs.h"
#include "cryptbridge/dialogs/field_checks.h"
#include "cryptbridge/dialogs/settings_dialog_ids.h"
#include "cryptbridge/resources/message_ids.h"

namespace cryptbridge {
namespace {

// The CRL directory and secret key file pickers, handed to AdvancedDialog by the constructor.
constexpr std::array<PathButton, 2> kPathButtons{{
    {kDsCrlBrowse, kDsCrlEdit, kMsgSelectCrlDirectory},
    {kDsKeyChoose, kDsKeyEdit, kMsgSelectSecretKeyFile, kMsgKeyFileFilter},
}};

// One check per edit field, in the order Apply reads the results: index 0 is the CRL directory,
// index 1 the key file.
constexpr std::array<FieldCheck, 2> kChecks{{
    {kDsCrlEdit, PathKind::kDirectory, false, true, kMsgCrlDirectoryNotSet, true},
    {kDsKeyEdit, PathKind::kFile, false, true, kMsgCipherKeyFileNotSet, true},
}};

class SignatureAdvancedDialog final : public AdvancedDialog {
 public:
  explicit SignatureAdvancedDialog(EditedSettings& values) : AdvancedDialog(kPathButtons), values_(values) {}

 private:
  // Shows the edited values in the fields; Apply writes them back only when every check passes.
  void Fill(compat::DialogWindow& dialog) override {
    SetFieldText(dialog, kDsCrlEdit, values_.dsCrlDirectory);
    SetFieldText(dialog, kDsKeyEdit, values_.dsKey);
  }

  // On a failed check nothing in values_ changes and false is returned; the CRL directory keeps
  // the text as typed, the key the checked path.
  bool Apply(compat::DialogWindow& dialog) override {
    const auto fields = CheckFields(dialog, kChecks);
    if (!fields) return false;
    values_.dsCrlDirectory = (*fields)[0].typed;
    values_.dsKey = (*fields)[1].path;
    return true;
  }

  // The caller's settings; the dialog is a temporary inside ShowSignatureAdvancedDialog, so this
  // reference never outlives that call.
  EditedSettings& values_;
};

}  // namespace

void ShowSignatureAdvancedDialog(compat::WindowHandle owner, EditedSettings& values) {
  SignatureAdvancedDialog(values).Show(kSignatureAdvancedDialog, owner);
}

}  // namespace cryptbridge
