// The resources of the provider module "cryptbridge.dll": its messages, the
// Message-PRO status texts and its dialogs, in English and Russian.
#include <vector>

#include "cryptbridge/dialogs/settings_templates.h"
#include "cryptbridge/resources/message_catalogue.h"
#include "cryptbridge/resources/status_strings.h"
#include "winsupport/input_dialog.h"
#include "winsupport/own_module.h"

namespace winsupport {
namespace {

// The provider's dialog templates, in both languages: the password input
// dialog and the settings dialogs.
std::vector<compat::DialogTemplate> ProviderDialogs() {
  std::vector<compat::DialogTemplate> dialogs = cryptbridge::SettingsDialogTemplates();
  dialogs.push_back(InputDialogTemplate(compat::kLanguageEnglish));
  dialogs.push_back(InputDialogTemplate(compat::kLanguageRussian));
  return dialogs;
}

}  // namespace

const ModuleResources& OwnResources() {
  static const ModuleResources resources{
      {compat::kLanguageEnglish, compat::kLanguageRussian},
      cryptbridge::MessageCatalogue(),
      cryptbridge::StatusStrings(),
      ProviderDialogs(),
  };
  return resources;
}

}  // namespace winsupport
