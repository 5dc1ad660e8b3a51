// CPAPI_ConfigCryptoProvider: the settings dialogs over a settings file, and
// the values written back when the user confirms them.
#include <cerrno>
#include <string>

#include "cipherhub/interface/provider_api.h"
#include "cryptbridge/dialogs/dialog_fields.h"
#include "cryptbridge/dialogs/edited_settings.h"
#include "cryptbridge/dialogs/settings_dialog.h"
#include "cryptbridge/frame/error_texts.h"
#include "cryptbridge/resources/message_ids.h"
#include "winsupport/language.h"
#include "winsupport/parent_window.h"
#include "winsupport/system_error_text.h"

namespace {

// The failures Windows reports as access denied: no permission, an immutable file, a read-only file system.
bool IsAccessDenied(int error) { return error == EACCES || error == EPERM || error == EROFS; }

// 'Can not write data to "<file>":<tab>'<system text>'', and for a refused
// access the hint that the file may be read-only or in use on a line below.
std::string WriteFailureText(const std::string& settingsPath, int error) {
  std::string systemText;
  winsupport::GetSystemErrorText(error, systemText);
  std::string text = cryptbridge::ProviderMessage(winsupport::CurrentLanguage(), cryptbridge::kMsgDataNotWritten,
                                                  settingsPath.c_str()) +
                     ":\t'" + systemText + "'";
  if (IsAccessDenied(error)) text += '\n' + cryptbridge::DialogText(cryptbridge::kMsgFileReadOnlyOrInUse);
  return text;
}

bool Configure(const cryptbridge::SettingsFile& file, compat::WindowHandle owner) {
  cryptbridge::EditedSettings values = cryptbridge::ReadEditedSettings(file);
  if (!cryptbridge::ShowSettingsDialog(owner, values)) return false;
  if (const std::optional<int> error = cryptbridge::WriteEditedSettings(file, values)) {
    cryptbridge::ShowErrorBox(owner, WriteFailureText(file.Path(), *error));
    return false;
  }
  return true;
}

}  // namespace

extern "C" std::int32_t CPAPI_ConfigCryptoProvider(void* parentWindow, const char* settingsFile, void*, void*, void*,
                                                   void*, char*, std::int32_t) {
  const cryptbridge::SettingsFile file(settingsFile != nullptr ? settingsFile : "");
  return Configure(file, parentWindow != nullptr ? parentWindow : winsupport::ParentWindow()) ? 1 : 0;
}
