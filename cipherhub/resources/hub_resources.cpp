// The dispatcher's resources in English and Russian. "#" stands for a double
// quote in the texts of the string table.
#include "cipherhub/resources/hub_strings.h"
#include "winsupport/own_module.h"

namespace winsupport {
namespace {

using compat::ControlKind;
using compat::DialogTemplate;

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

// The provider list: pick, add, remove and configure providers.
DialogTemplate ProviderListDialog(compat::LanguageId language, bool russian) {
  auto text = [russian](const char* english, const char* translated) { return russian ? translated : english; };
  return DialogTemplate{
      cipherhub::kProviderListDialog,
      language,
      text("Cryptographic providers", "Крипто-провайдеры"),
      {0, 0, 300, 180},
      {
          {-1, ControlKind::kGroupBox,
           text("Available crypto providers list", "Список установленных крипто-провайдеров")},
          {1002, ControlKind::kListBox, ""},
          {1, ControlKind::kDefaultButton, text("&Select", "&Выбрать")},
          {1005, ControlKind::kButton, text("&Configure", "&Настроить")},
          {1003, ControlKind::kButton, text("&Add new", "&Добавить новый")},
          {1004, ControlKind::kButton, text("&Remove", "&Удалить")},
          {1016, ControlKind::kButton, text("&Create key", "&Создать ключ")},
          {1017, ControlKind::kButton, text("&Install certificate", "&Установить сертификат")},
          {2, ControlKind::kButton, text("&Close", "&Закрыть")},
          {1007, ControlKind::kStatic, text("Crypto provider description", "Описание крипто-провайдера")},
      }};
}

}  // namespace

const ModuleResources& OwnResources() {
  static const ModuleResources resources{
      {compat::kLanguageEnglish, compat::kLanguageRussian},
      compat::TextTable{},
      StringTable(),
      {ProviderListDialog(compat::kLanguageEnglish, false), ProviderListDialog(compat::kLanguageRussian, true)},
      compat::ControlLibrary::kUse,
  };
  return resources;
}

}  // namespace winsupport
