// The encryption group's advanced dialog.
#include <array>

#include "cryptbridge/dialogs/advanced_dialog_frame.h"
#include "cryptbridge/dialogs/advanced_dialogs.h"
#include "cryptbridge/dialogs/field_checks.h"
#include "cryptbridge/dialogs/settings_dialog_ids.h"
#include "cryptbridge/resources/message_ids.h"

namespace cryptbridge {
namespace {

constexpr std::array<PathButton, 3> kPathButtons{{
    {kIntermediateCaBrowse, kIntermediateCaEdit, kMsgSelectSubordinateCaDirectory},
    {kChannelCrlBrowse, kChannelCrlEdit, kMsgSelectCrlDirectory},
    {kChannelKeyChoose, kChannelKeyEdit, kMsgSelectSecretKeyFile, kMsgKeyFileFilter},
}};

// The intermediate CA directory must be given; the key and the revocation lists may be left empty.
constexpr std::array<FieldCheck, 3> kChecks{{
    {kIntermediateCaEdit, PathKind::kDirectory, true, true, kMsgSubordinateCaDirectoryUndefined, true},
    {kChannelKeyEdit, PathKind::kFile, false, true, kMsgCipherKeyFileNotSet, true},
    {kChannelCrlEdit, PathKind::kDirectory, false, false, kMsgCrlFileNotSet, false},
}};

class ChannelAdvancedDialog final : public AdvancedDialog {
 public:
  explicit ChannelAdvancedDialog(EditedSettings& values) : AdvancedDialog(kPathButtons), values_(values) {}

 private:
  void Fill(compat::DialogWindow& dialog) override {
    SetFieldText(dialog, kIntermediateCaEdit, values_.channelIntermediateCaDirectory);
    SetFieldText(dialog, kChannelCrlEdit, values_.channelCrlDirectory);
    SetFieldText(dialog, kChannelKeyEdit, values_.channelKey);
  }

  bool Apply(compat::DialogWindow& dialog) override {
    const auto fields = CheckFields(dialog, kChecks);
    if (!fields) return false;
    // Stored absolute, as the main dialog stores the group's other paths.
    values_.channelIntermediateCaDirectory = (*fields)[0].path;
    values_.channelKey = (*fields)[1].path;
    values_.channelCrlDirectory = (*fields)[2].path;
    return true;
  }

  // The digital signature group's key and revocation lists serve the channel as well.
  void OnButton(compat::DialogWindow& dialog, int controlId) override {
    if (controlId != kCopyDsKeySettings) return;
    SetFieldText(dialog, kChannelKeyEdit, values_.dsKey);
    SetFieldText(dialog, kChannelCrlEdit, values_.dsCrlDirectory);
  }

  EditedSettings& values_;
};

}  // namespace

void ShowChannelAdvancedDialog(compat::WindowHandle owner, EditedSettings& values) {
  ChannelAdvancedDialog(values).Show(kChannelAdvancedDialog, owner);
}

}  // namespace cryptbridge
