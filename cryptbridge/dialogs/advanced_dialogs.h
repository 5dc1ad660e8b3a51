// The advanced dialogs of the two settings groups, opened from the main
// settings dialog. Apply checks their fields and stores them into the edited
// values; Cancel leaves the values as they were.
#pragma once

#include "compat/dialog_host.h"
#include "cryptbridge/dialogs/edited_settings.h"

namespace cryptbridge {

// The encryption group's intermediate CA directory, CRL directory and private key file.
void ShowChannelAdvancedDialog(compat::WindowHandle owner, EditedSettings& values);

// The digital signature group's CRL directory and private key file.
void ShowSignatureAdvancedDialog(compat::WindowHandle owner, EditedSettings& values);

}  // namespace cryptbridge
