// The dispatcher's resources in English and Russian. "#" stands for a double
// quote in the texts of the string table.
#include "cipherhub/resources/hub_dialogs.h"
#include "cipherhub/resources/hub_strings.h"
#include "winsupport/own_module.h"

namespace winsupport {
namespace {

// Both languages give a text to the same six ids. The texts are printf-style formats whose
// placeholders the caller fills. For example, kStringEntryNotAdded takes three strings: the module
// name, the ini-file and the section.
compat::TextTable StringTable() {
  using namespace cipherhub;
  return compat::TextTable{
      {compat::kLanguageEnglish,
       {
           {kStringEntryNotAdded, "Can't add crypto-provider. Module name #%s#,  ini-file #%s#, section [%s] "},
           {kStringModuleNotLoadable, "Can't load crypto-provider module #%s#. Error code %d"},
           {kStringModuleKeyMissing, "Wrong parameters in INI-file #%s#. Is absent parameter #Module# in section [%s]"},
           {kStringVersionNotSupported,
            "Module #%s#: protocol version %ld not supported, current protocol version %ld"},
           {kStringWrongUsageMode, "Module #%s#: wrong crypto-providers usage mode %ld"},
           {kStringModuleNotFound,
            "Crypto-provider #%s# was not found. Re-adding with the correct file path will fix problem."},
       }},
      {compat::kLanguageRussian,
       {
           {kStringEntryNotAdded, "Не удалось добавить крипто-провайдер. Имя модуля #%s#, ini-файл #%s#, секция [%s]"},
           {kStringModuleNotLoadable, "Не удалось загрузить модуль крипто-провайдера #%s#. Код ошибки %d "},
           {kStringModuleKeyMissing,
            "Неправильные параметры в ini-файле #%s#. Отсутствует параметр #Module# в секции [%s]"},
           {kStringVersionNotSupported,
            "Модуль #%s#: версия протокола %ld не поддерживается, текущая версия протокола %ld "},
           {kStringWrongUsageMode, "Модуль #%s#: неправильный usage mode крипто-провайдера"},
           {kStringModuleNotFound,
            "Крипто-провайдер #%s# не найден. Повторное добавление с установкой правильного пути к файлу исправит "
            "проблему."},
       }},
  };
}

}  // namespace

const ModuleResources& OwnResources() {
  // A function-local static is built once, on the first call, with thread-safe initialization. It
  // gathers the two languages, an empty TextTable, the string table, the six dialog templates and
  // ControlLibrary::kUse.
  static const ModuleResources resources{
      {compat::kLanguageEnglish, compat::kLanguageRussian},
      compat::TextTable{},
      StringTable(),
      cipherhub::HubDialogs(),
      compat::ControlLibrary::kUse,
  };
  // The reference stays valid for the rest of the program, since the object is static.
  return resources;
}

}  // namespace winsupport
