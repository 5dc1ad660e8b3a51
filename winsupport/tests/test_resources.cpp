// The resources of the test program, which carries the support library as the
// two libraries do: English and Russian, a message table, a string table and
// the input dialog.
#include "test_resources.h"

#include "winsupport/input_dialog.h"
#include "winsupport/own_module.h"

namespace winsupport {

const ModuleResources& OwnResources() {
  static const ModuleResources resources{
      {compat::kLanguageEnglish, compat::kLanguageRussian},
      compat::TextTable{
          {compat::kLanguageEnglish,
           {{kMessageFileNotFound, "File #%s# not found\r\n"}, {kMessageEnglishOnly, "Only in English\n"}}},
          {compat::kLanguageRussian, {{kMessageFileNotFound, "Файл #%s# не найден\r\n"}}},
      },
      compat::TextTable{
          {compat::kLanguageEnglish, {{kStringSection, "Section [%s] of #%s#"}}},
          {compat::kLanguageRussian, {{kStringSection, "Секция [%s] файла #%s#"}}},
      },
      {winsupport::InputDialogTemplate(compat::kLanguageEnglish),
       winsupport::InputDialogTemplate(compat::kLanguageRussian)}};
  return resources;
}

}  // namespace winsupport
