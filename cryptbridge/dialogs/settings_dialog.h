// The main settings dialog: the digital signature (Message-PRO) and the
// encryption (SSL-PRO) groups, each with its key carrier, trusted CA
// directory and certificate, and the way to each group's advanced dialog.
#pragma once

#include "compat/dialog_host.h"
#include "cryptbridge/dialogs/carrier_root.h"
#include "cryptbridge/dialogs/edited_settings.h"

namespace cryptbridge {

// The dialog's procedure. OK checks both groups and ends the dialog with
// kIdOk only when both pass, the values then holding what was confirmed.
class SettingsDialog final : public compat::DialogProcedure {
 public:
  explicit SettingsDialog(EditedSettings& values);

  void OnInitDialog(compat::DialogWindow& dialog) override;
  void OnCommand(compat::DialogWindow& dialog, int controlId, int notification) override;

 private:
  void FieldChanged(compat::DialogWindow& dialog, int edit);
  void OnButton(compat::DialogWindow& dialog, int controlId);
  // The encryption group takes the digital signature group's carrier, certificate and CAs.
  void CopyDsSettings(compat::DialogWindow& dialog);
  bool Confirm(compat::DialogWindow& dialog);

  EditedSettings& values_;
  CarrierRoot dsRoot_;
  CarrierRoot channelRoot_;
};

// Shows the dialog over owner in the provider's language. True when the user
// confirmed and every field passed its check; the values hold what the
// dialogs were left with then. False when the dialog was cancelled.
bool ShowSettingsDialog(compat::WindowHandle owner, EditedSettings& values);

}  // namespace cryptbridge
