// The resources of the provider module "cryptbridge.dll": its messages and
// the Message-PRO status texts, in English and Russian.
#include <vector>

#include "cryptbridge/resources/message_catalogue.h"
#include "cryptbridge/resources/status_strings.h"
#include "winsupport/input_dialog.h"
#include "winsupport/own_module.h"

namespace winsupport {
namespace {

// The provider's dialog templates, in both languages: the password input dialog.
std::vector<compat::DialogTemplate> ProviderDialogs() {
  return {InputDialogTemplate(compat::kLanguageEnglish), InputDialogTemplate(compat::kLanguageRussian)};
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
