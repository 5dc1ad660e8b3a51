/*
 * Runs the main settings dialog over an EditedSettings. OnInitDialog fills the six fields from the
 * values. OnCommand passes edit changes to the two CarrierRoot objects and clicks to OnButton,
 * which handles the path buttons, the copy of the signature group, the advanced dialogs, OK and
 * Cancel. The advanced dialogs store into the same values themselves, while the main fields reach
 * them only through Confirm, after both groups pass.
 */
#include "cryptbridge/dialogs/settings_dialog.h"

#include <array>

#include "cryptbridge/dialogs/advanced_dialogs.h"
#include "cryptbridge/dialogs/carrier_root.h"
#include "cryptbridge/dialogs/dialog_fields.h"
#include "cryptbridge/dialogs/field_checks.h"
#include "cryptbridge/dialogs/settings_dialog_ids.h"
#include "cryptbridge/resources/message_ids.h"
#include "winsupport/dialogs.h"
#include "winsupport/language.h"
#include "winsupport/text_helpers.h"
#include "winsupport/window_helpers.h"

namespace cryptbridge {
namespace {

// Every field of the main dialog has its button here. Only the two certificate buttons carry a
// file filter; the rest browse for folders.
constexpr std::array<PathButton, 6> kPathButtons{{
    {kDsCarrierBrowse, kDsCarrierEdit, kMsgSelectKeyCarrierDirectory},
    {kDsCaBrowse, kDsCaEdit, kMsgSelectTrustedCaDirectory},
    {kDsCertificateChoose, kDsCertificateEdit, kMsgSelectCipherCertificateFile, kMsgCertificateFileFilter},
    {kChannelCarrierBrowse, kChannelCarrierEdit, kMsgSelectKeyCarrierDirectory},
    {kChannelCaBrowse, kChannelCaEdit, kMsgSelectTrustedCaDirectory},
    {kChannelCertificateChoose, kChannelCertificateEdit, kMsgSelectCipherCertificateFile, kMsgCertificateFileFilter},
}};

// Each group's key carrier, trusted CA directory and certificate, in the order they are checked.
using GroupChecks = std::array<FieldCheck, 3>;

// Once a group is used, every one of its fields is required, token paths pass, and a missing path
// is named under the message.
constexpr GroupChecks GroupChecksOf(int carrier, int caDirectory, int certificate) {
  return {{
      {carrier, PathKind::kDirectory, true, true, kMsgKeyCarrierDirectoryNotSet, true},
      {caDirectory, PathKind::kDirectory, true, true, kMsgTrustedCaDirectoryUndefined, true},
      {certificate, PathKind::kFile, true, true, kMsgCipherCertificateFileNotSet, true},
  }};
}

constexpr GroupChecks kDsChecks = GroupChecksOf(kDsCarrierEdit, kDsCaEdit, kDsCertificateEdit);
constexpr GroupChecks kChannelChecks = GroupChecksOf(kChannelCarrierEdit, kChannelCaEdit, kChannelCertificateEdit);

// A group left empty passes and is stored empty: that group is not used.
std::optional<std::vector<CheckedField>> CheckGroup(compat::DialogWindow& dialog, const GroupChecks& checks) {
  bool empty = true;
  // The group counts as empty only when all three fields are blank. Three empty results then come
  // back, so Confirm can still index them. A single filled field makes all three fields required.
  for (const FieldCheck& check : checks) empty = empty && winsupport::IsBlank(FieldText(dialog, check.edit));
  if (empty) return std::vector<CheckedField>(checks.size());
  return CheckFields(dialog, checks);
}

}  // namespace

// Each root starts from the carrier as read from the file. The signature root governs the
// signature CA and certificate fields, and the encryption root governs its own two.
SettingsDialog::SettingsDialog(EditedSettings& values)
    : values_(values),
      dsRoot_(kDsCarrierEdit, {kDsCaEdit, kDsCertificateEdit}, values.dsCarrier),
      channelRoot_(kChannelCarrierEdit, {kChannelCaEdit, kChannelCertificateEdit}, values.channelCarrier) {}

void SettingsDialog::OnInitDialog(compat::DialogWindow& dialog) {
  ApplyProviderFont(dialog);
  winsupport::CenterWindow(dialog);
  SetFieldText(dialog, kDsCarrierEdit, values_.dsCarrier);
  SetFieldText(dialog, kDsCaEdit, values_.dsCaDirectory);
  SetFieldText(dialog, kDsCertificateEdit, values_.dsCertificate);
  SetFieldText(dialog, kChannelCarrierEdit, values_.channelCarrier);
  SetFieldText(dialog, kChannelCaEdit, values_.channelTrustedCaDirectory);
  SetFieldText(dialog, kChannelCertificateEdit, values_.channelCertificate);
}

void SettingsDialog::OnCommand(compat::DialogWindow& dialog, int controlId, int notification) {
  if (notification == compat::kEditChange) {
    FieldChanged(dialog, controlId);
  } else if (notification == compat::kButtonClicked) {
    OnButton(dialog, controlId);
  }
}

void SettingsDialog::FieldChanged(compat::DialogWindow& dialog, int edit) {
  for (CarrierRoot* root : {&dsRoot_, &channelRoot_}) {
    if (root->CarrierEdit() == edit) root->Follow(dialog);
  }
}

void SettingsDialog::OnButton(compat::DialogWindow& dialog, int controlId) {
  if (const PathButton* button = FindPathButton(kPathButtons, controlId)) {
    // A chosen path also goes through FieldChanged, so picking a new carrier moves the group's
    // dependent fields just as typing would.
    if (ChoosePath(dialog, *button)) FieldChanged(dialog, button->edit);
    return;
  }
  switch (controlId) {
    case kCopyDsSettings:
      CopyDsSettings(dialog);
      break;
    case kDsAdvanced:
      ShowSignatureAdvancedDialog(dialog.Handle(), values_);
      break;
    case kChannelAdvanced:
      ShowChannelAdvancedDialog(dialog.Handle(), values_);
      break;
    case compat::kIdOk:
      // The dialog stays open when Confirm fails; by then the error box has been shown and the
      // focus is on the failing field.
      if (Confirm(dialog)) dialog.EndDialog(compat::kIdOk);
      break;
    case compat::kIdCancel:
      dialog.EndDialog(compat::kIdCancel);
      break;
    default:
      break;
  }
}

void SettingsDialog::CopyDsSettings(compat::DialogWindow& dialog) {
  // FieldChanged runs right after the carrier is set, so the encryption root records the new
  // carrier. The CA and certificate texts copied next then lie below that root for later edits if
  // they lay below the signature carrier.
  SetFieldText(dialog, kChannelCarrierEdit, FieldText(dialog, kDsCarrierEdit));
  FieldChanged(dialog, kChannelCarrierEdit);
  SetFieldText(dialog, kChannelCertificateEdit, FieldText(dialog, kDsCertificateEdit));
  SetFieldText(dialog, kChannelCaEdit, FieldText(dialog, kDsCaEdit));
}

// The digital signature group keeps its paths as typed (a relative one is
// resolved when a context is made); the encryption group stores them absolute.
bool SettingsDialog::Confirm(compat::DialogWindow& dialog) {
  // The signature group is checked first, and a failure there stops before the encryption group is
  // looked at. Nothing is stored unless both groups pass.
  const auto ds = CheckGroup(dialog, kDsChecks);
  if (!ds) return false;
  const auto channel = CheckGroup(dialog, kChannelChecks);
  if (!channel) return false;
  values_.dsCarrier = (*ds)[0].typed;
  values_.dsCaDirectory = (*ds)[1].typed;
  values_.dsCertificate = (*ds)[2].typed;
  // Example: with "keys" typed in both carriers, dsCarrier stays "keys", while channelCarrier
  // takes the path made absolute against the base directory.
  values_.channelCarrier = (*channel)[0].path;
  values_.channelTrustedCaDirectory = (*channel)[1].path;
  values_.channelCertificate = (*channel)[2].path;
  return true;
}

bool ShowSettingsDialog(compat::WindowHandle owner, EditedSettings& values) {
  SettingsDialog dialog(values);
  // Only kIdOk counts as confirmed; a dialog ended any other way gives false.
  return winsupport::ShowDialogById(kSettingsDialog, dialog, owner, winsupport::CurrentLanguage()) == compat::kIdOk;
}

}  // namespace cryptbridge
