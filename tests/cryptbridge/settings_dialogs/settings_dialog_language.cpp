/*
 * Holds the expected dialog texts for the two languages the tests run in, each paired with the
 * dispatcher's language id. The texts cover captions, validation and write-error messages with a
 * %s slot, chooser titles, and filter strings. Filled puts a value into a message's slot, and
 * PrintTo names a language in gtest output.
 */
#include "settings_dialog_language.h"

namespace settingstest {

// Aggregate initialization follows DialogLanguage's member order, so an entry out of place would
// be compared against the wrong dialog text.
const DialogLanguage kEnglishDialogs{
    "English",
    hubtest::kEnglish,
    "Settings for SKZI Signal-KOM",
    "Advanced settings for \"Signal-COM SSL-PRO\"",
    "Advanced settings for \"Signal-COM Message-PRO\"",
    "Error",
    "Is not set root directory for key carrier",
    "Trusted certification authority certificates directory undefined",
    "Not set file with cipher key certificate",
    "Such directory \"%s\" not exist",
    "Such file \"%s\" not exist",
    "Subordinate certification authority certificates directory undefined",
    "Not set cipher key file",
    "Not set CRL file",
    "Not set CRL files directory",
    "Can not write data to \"%s\"",
    "Probably file has attribute 'read only' or is in use by other program",
    "Select root directory for key carrier",
    "Select directory for trusted certification authority certificates",
    "Select directory for subordinate certification authority certificates",
    "Select directory for CRL files",
    "Select file with cipher key certificate",
    "Select file with secret cipher key",
    "*.cer - certificate files|*.cer | *.pem - certificate files in PEM encoding|*.pem | *.* - all files|*.*",
    "*.cer - key files|*.key | *.* - all files|*.*",
};

// The tests compare these literals byte for byte with the transcript, so the dialogs must return
// their texts in the encoding this source file is compiled in.
const DialogLanguage kRussianDialogs{
    "Russian",
    hubtest::kRussian,
    "Настройка СКЗИ Сигнал-КОМ",
    "Дополнительная настройка СКЗИ \"Сигнал-КОМ SSL-PRO\"",
    "Дополнительная настройка СКЗИ \"Сигнал-КОМ Message-PRO\"",
    "Ошибка",
    "Не указан каталог корневого ключевого носителя СКЗИ",
    "Не указан каталог с сертификатами доверенных корневых удостоверяющих центров",
    "Не указан файл с сертификатом ключа шифрования",
    "Указанный каталог \"%s\" не существует",
    "Указанный файл \"%s\" не существует",
    "Не указан каталог с сертификатами промежуточных удостоверяющих центров",
    "Не указан файл с ключем шифрования",
    "Не указан файл со списком отозванных сертификатов",
    "Не указан каталог для файлов со списками отозванных сертификатов",
    "Не удалось записать данные в файл \"%s\"",
    "Возможно файл имеет атрибут 'только для чтения' или используется другой программой",
    "Укажите корневой каталог ключевого носителя СКЗИ",
    "Укажите каталог с сертификатами доверенных корневых удостоверяющих центров",
    "Укажите каталог с сертификатами промежуточных удостоверяющих центров",
    "Укажите каталог с файлами списков отозванных сертификатов",
    "Выберите файл с сертификатом ключа шифрования",
    "Выберите файл с секретным ключем шифрования",
    "*.cer - файлы c сертификатами|*.cer | *.pem - файлы c сертификатами в PEM кодировке|*.pem | *.* - произвольные "
    "файлы|*.*",
    "*.key - файлы c ключами|*.key | *.* - произвольные файлы|*.*",
};

// gtest prints a parameter by its name rather than by its raw bytes in failure messages.
void PrintTo(const DialogLanguage& language, std::ostream* out) { *out << language.name; }

std::string Filled(std::string_view text, std::string_view value) {
  std::string filled(text);
  // Only the first %s is replaced. For example, Filled("Can not write data to \"%s\"", "/d/x.ini")
  // gives Can not write data to "/d/x.ini". The text must contain %s, because find returning npos
  // makes replace throw std::out_of_range.
  return filled.replace(filled.find("%s"), 2, value);
}

}  // namespace settingstest
