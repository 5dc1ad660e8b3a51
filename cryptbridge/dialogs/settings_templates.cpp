/*
 * Builds the settings dialogs' templates in code: one set of three (main, encryption advanced,
 * signature advanced) for English and one for Russian. Each builder lays out its controls in
 * dialog units through AddPathField and fixed rectangles, and picks each caption through Texts by
 * language. SettingsDialogTemplates returns all six. The control ids come from
 * settings_dialog_ids.h and must match the ids the dialog procedures look up.
 */
#include "cryptbridge/dialogs/settings_templates.h"

#include <string_view>

#include "compat/dialog_host.h"
#include "cryptbridge/dialogs/settings_dialog_ids.h"

namespace cryptbridge {
namespace {

using compat::ControlKind;
using compat::DialogControl;
using compat::DialogTemplate;
using compat::LanguageId;

// A text in the template's language.
class Texts {
 public:
  // Any language other than Russian gets the English text.
  explicit Texts(LanguageId language) : russian_(language == compat::kLanguageRussian) {}
  std::string_view operator()(std::string_view english, std::string_view russian) const {
    return russian_ ? russian : english;
  }

 private:
  bool russian_;
};

// A path field from y down: its label, the edit under it and the "..." button
// at the edit's right end, which browses or chooses a file for it.
void AddPathField(std::vector<DialogControl>& controls, std::string_view label, int edit, int button, int x, int y,
                  int width) {
  // The label is 8 units high at y, and the edit and the button sit 10 units below it, 12 high,
  // with the edit ending 4 units before the 16-unit button. Example: x 14 and width 302 give an
  // edit 282 wide and a button running from x 300 to 316.
  constexpr int kButtonWidth = 16;
  controls.push_back({-1, ControlKind::kStatic, label, {x, y, width, 8}});
  controls.push_back({edit, ControlKind::kEdit, "", {x, y + 10, width - kButtonWidth - 4, 12}});
  controls.push_back({button, ControlKind::kButton, "...", {x + width - kButtonWidth, y + 10, kButtonWidth, 12}});
}

DialogTemplate MainDialog(LanguageId language) {
  const Texts text(language);
  std::vector<DialogControl> controls;
  // The group box spans y 7 to 117. Its three fields start 26 units apart, at 19, 45 and 71, and
  // the Advanced button, from 97 to 111, stays inside the box.
  controls.push_back({-1, ControlKind::kGroupBox, text("Digital signature", "ЭЦП"), {7, 7, 316, 110}});
  AddPathField(controls, text("Root key carrier directory:", "Корневой каталог ключевого носителя:"), kDsCarrierEdit,
               kDsCarrierBrowse, 14, 19, 302);
  AddPathField(controls, text("CA certificates directory:", "Каталог с сертификатами доверенных УЦ:"), kDsCaEdit,
               kDsCaBrowse, 14, 45, 302);
  AddPathField(controls, text("Digital sign key certificate file:", "Файл с сертификатом ключа подписи:"),
               kDsCertificateEdit, kDsCertificateChoose, 14, 71, 302);
  controls.push_back({kDsAdvanced, ControlKind::kButton, text("Advanced...", "Дополнительно..."), {246, 97, 70, 14}});

  // The encryption group repeats that layout 116 units lower (123 against 7). Its bottom row holds
  // both the copy button and Advanced.
  controls.push_back({-1, ControlKind::kGroupBox, text("Encryption", "Шифрование"), {7, 123, 316, 110}});
  AddPathField(controls, text("Root key carrier directory:", "Корневой каталог ключевого носителя СКЗИ:"),
               kChannelCarrierEdit, kChannelCarrierBrowse, 14, 135, 302);
  AddPathField(controls, text("CA certificates directory:", "Каталог с сертификатами доверенных корневых УЦ:"),
               kChannelCaEdit, kChannelCaBrowse, 14, 161, 302);
  AddPathField(controls, text("Encryption key certificate file:", "Файл с сертификатом ключа шифрования:"),
               kChannelCertificateEdit, kChannelCertificateChoose, 14, 187, 302);
  controls.push_back({kCopyDsSettings,
                      ControlKind::kButton,
                      text("Copy DS settings", "Копировать настройки ЭЦП"),
                      {14, 213, 110, 14}});
  controls.push_back(
      {kChannelAdvanced, ControlKind::kButton, text("Advanced...", "Дополнительно..."), {246, 213, 70, 14}});

  // OK and Cancel sit below both boxes, right-aligned to x 323, which is the boxes' right edge (7
  // + 316).
  controls.push_back({compat::kIdOk, ControlKind::kDefaultButton, "OK", {219, 241, 50, 14}});
  controls.push_back({compat::kIdCancel, ControlKind::kButton, text("Cancel", "Отмена"), {273, 241, 50, 14}});
  // A dialog of 330 by 262 units leaves 7 units of margin to the right of the boxes and below the
  // buttons (241 + 14 = 255).
  return {kSettingsDialog,
          language,
          text("Settings for SKZI Signal-KOM", "Настройка СКЗИ Сигнал-КОМ"),
          {0, 0, 330, 262},
          std::move(controls)};
}

// Stacks three path fields 26 units apart from y 7, with the copy, Apply and Cancel buttons on one
// row at y 89.
DialogTemplate ChannelAdvancedDialog(LanguageId language) {
  const Texts text(language);
  std::vector<DialogControl> controls;
  AddPathField(controls, text("Intermediate CA certificates directory:", "Каталог с сертификатами промежуточных УЦ:"),
               kIntermediateCaEdit, kIntermediateCaBrowse, 7, 7, 286);
  AddPathField(controls, text("CRL files directory:", "Каталог с файлами списков отозванных сертификатов:"),
               kChannelCrlEdit, kChannelCrlBrowse, 7, 33, 286);
  AddPathField(controls, text("Encryption private key file:", "Файл с секретным ключем шифрования:"), kChannelKeyEdit,
               kChannelKeyChoose, 7, 59, 286);
  controls.push_back({kCopyDsKeySettings,
                      ControlKind::kButton,
                      text("Copy DS settings", "Копировать настройки ЭЦП"),
                      {7, 89, 110, 14}});
  // Apply takes kIdOk as its id and is the dialog's default button.
  controls.push_back({compat::kIdOk, ControlKind::kDefaultButton, text("Apply", "Применить"), {189, 89, 50, 14}});
  controls.push_back({compat::kIdCancel, ControlKind::kButton, text("Cancel", "Отмена"), {243, 89, 50, 14}});
  return {kChannelAdvancedDialog,
          language,
          text("Advanced settings for \"Signal-COM SSL-PRO\"", "Дополнительная настройка СКЗИ \"Сигнал-КОМ SSL-PRO\""),
          {0, 0, 300, 110},
          std::move(controls)};
}

// With two fields and no copy button, this dialog is 26 units shorter than the encryption one: its
// buttons sit at 63 against 89, and its height is 84 against 110.
DialogTemplate SignatureAdvancedDialog(LanguageId language) {
  const Texts text(language);
  std::vector<DialogControl> controls;
  AddPathField(controls, text("CRL files directory:", "Каталог с файлами списков отозванных сертификатов:"), kDsCrlEdit,
               kDsCrlBrowse, 7, 7, 286);
  AddPathField(controls, text("Digital sign private key file:", "Файл секретного ключа подписи:"), kDsKeyEdit,
               kDsKeyChoose, 7, 33, 286);
  controls.push_back({compat::kIdOk, ControlKind::kDefaultButton, text("Apply", "Применить"), {189, 63, 50, 14}});
  controls.push_back({compat::kIdCancel, ControlKind::kButton, text("Cancel", "Отмена"), {243, 63, 50, 14}});
  return {kSignatureAdvancedDialog,
          language,
          text("Advanced settings for \"Signal-COM Message-PRO\"",
               "Дополнительная настройка СКЗИ \"Сигнал-КОМ Message-PRO\""),
          {0, 0, 300, 84},
          std::move(controls)};
}

}  // namespace

std::vector<compat::DialogTemplate> SettingsDialogTemplates() {
  std::vector<compat::DialogTemplate> templates;
  // Each language yields its three templates in the same order, so the list holds six, with
  // English first.
  for (LanguageId language : {compat::kLanguageEnglish, compat::kLanguageRussian}) {
    templates.push_back(MainDialog(language));
    templates.push_back(ChannelAdvancedDialog(language));
    templates.push_back(SignatureAdvancedDialog(language));
  }
  return templates;
}

}  // namespace cryptbridge
