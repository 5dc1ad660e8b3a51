/*
 * Builds the dialog templates of the provider list, of adding a provider and of installing a
 * certificate. Each builder makes a Texts picker for its language and returns a DialogTemplate:
 * the dialog id, the language, a caption, a frame and the controls, with every translated text
 * picked from its English and Russian pair. HubDialogs runs the three builders for English and
 * then for Russian, so it returns six templates. Frames read as x, y, width and height, and
 * controls that need no id carry -1.
 */
#include "cipherhub/resources/hub_dialogs.h"

#include "cipherhub/dialogs/dialog_ids.h"
#include "compat/dialog_host.h"

namespace cipherhub {
namespace {

using compat::ControlKind;
using compat::DialogTemplate;
using compat::kIdCancel;
using compat::kIdOk;

// The text of a template in its language.
class Texts {
 public:
  // Only kLanguageRussian selects the Russian texts; any other language id gets the English ones.
  explicit Texts(compat::LanguageId language) : russian_(language == compat::kLanguageRussian) {}
  // The view returned refers to whichever argument was picked, so it stays valid only as long as
  // that argument; the builders pass string literals.
  std::string_view operator()(std::string_view english, std::string_view russian) const {
    return russian_ ? russian : english;
  }

 private:
  bool russian_;
};

// The list fills the left, the buttons stand in a column on the right.
DialogTemplate ProviderListDialog(compat::LanguageId language) {
  const Texts text(language);
  // In the 337 by 170 frame, the buttons at x 240 with width 90 end at 330. That leaves the same
  // 7-unit margin as the group box's left edge. The Close button (149 + 14) and the description
  // (141 + 22) both end at 163, 7 above the bottom.
  return DialogTemplate{
      kProviderListDialog,
      language,
      text("Cryptographic providers", "Крипто-провайдеры"),
      {0, 0, 337, 170},
      {
          {-1, ControlKind::kGroupBox,
           text("Available crypto providers list", "Список установленных крипто-провайдеров"),
           {7, 7, 226, 128}},
          {kProviderList, ControlKind::kListBox, "", {14, 19, 212, 110},
           compat::kStyleNotify | compat::kStyleHorizontalScroll},
          {kSelectButton, ControlKind::kDefaultButton, text("&Select", "&Выбрать"), {240, 7, 90, 14}},
          {kConfigureButton, ControlKind::kButton, text("&Configure", "&Настроить"), {240, 25, 90, 14}},
          {kAddButton, ControlKind::kButton, text("&Add new", "&Добавить новый"), {240, 43, 90, 14}},
          {kRemoveButton, ControlKind::kButton, text("&Remove", "&Удалить"), {240, 61, 90, 14}},
          {kCreateKeyButton, ControlKind::kButton, text("&Create key", "&Создать ключ"), {240, 79, 90, 14}},
          {kInstallCertificateButton, ControlKind::kButton,
           text("&Install certificate", "&Установить сертификат"), {240, 97, 90, 14}},
          {kCloseButton, ControlKind::kButton, text("&Close", "&Закрыть"), {240, 149, 90, 14}},
          {kDescriptionText, ControlKind::kStatic, text("Crypto provider description", "Описание крипто-провайдера"),
           {7, 141, 226, 22}},
      }};
}

// Four framed fields one below the other; the two file fields have a "..." button.
DialogTemplate AddProviderDialog(compat::LanguageId language) {
  const Texts text(language);
  // The group boxes start every 32 units (7, 39, 71, 103), each 28 high with its field 10 below
  // its top. Only the name field lacks kStyleReadOnly. The two file fields are 212 wide, ending at
  // 226, which leaves room for the 16-wide "..." button at 230. That button ends at 246, like the
  // full-width fields (14 + 232).
  return DialogTemplate{
      kAddProviderDialog,
      language,
      text("Add new crypto provider", "Добавление крипто-провайдера"),
      {0, 0, 260, 161},
      {
          {-1, ControlKind::kGroupBox, text("Name", "Название"), {7, 7, 246, 28}},
          {kSectionNameEdit, ControlKind::kEdit, "", {14, 17, 232, 12}},
          {-1, ControlKind::kGroupBox, text("Description", "Описание"), {7, 39, 246, 28}},
          {kProviderNameEdit, ControlKind::kEdit, "", {14, 49, 232, 12}, compat::kStyleReadOnly},
          {-1, ControlKind::kGroupBox, text("Provider DLL module name", "Файл исполняемого модуля"), {7, 71, 246, 28}},
          {kModuleEdit, ControlKind::kEdit, "", {14, 81, 212, 12}, compat::kStyleReadOnly},
          {kModuleBrowseButton, ControlKind::kButton, "...", {230, 80, 16, 14}},
          {-1, ControlKind::kGroupBox,
           text("Provider settings INI-file name", "Файл настроек крипто-провайдера"), {7, 103, 246, 28}},
          {kSettingsFileEdit, ControlKind::kEdit, "", {14, 113, 212, 12}, compat::kStyleReadOnly},
          {kSettingsFileBrowseButton, ControlKind::kButton, "...", {230, 112, 16, 14}},
          {kIdOk, ControlKind::kDefaultButton, text("&Add", "&Добавить"), {145, 140, 50, 14}},
          {kIdCancel, ControlKind::kButton, text("&Cancel", "&Отмена"), {203, 140, 50, 14}},
      }};
}

// The radio buttons are set by the dialog's procedure, not by a click alone.
DialogTemplate InstallCertificateDialog(compat::LanguageId language) {
  const Texts text(language);
  // The three storage names are the same in both languages. kStyleGroup is set on the first radio
  // button and on the label after the third, so it marks where the radio group starts and where
  // the next group begins.
  return DialogTemplate{
      kInstallCertificateDialog,
      language,
      text("Certificate installation", "Установка сертификата"),
      {0, 0, 230, 123},
      {
          {-1, ControlKind::kGroupBox, text("Select key pair storage:", "Укажите носитель ключевой пары:"),
           {7, 7, 216, 56}},
          {kJaCartaRadio, ControlKind::kRadioButton, "JaCarta", {14, 19, 120, 10}, compat::kStyleGroup},
          {kETokenRadio, ControlKind::kRadioButton, "eToken", {14, 32, 120, 10}},
          {kStandardStorageRadio, ControlKind::kRadioButton, "Standard Key Storage", {14, 45, 120, 10}},
          {-1, ControlKind::kStatic, text("Choose certificate:", "Укажите файл сертификата:"), {7, 70, 216, 10},
           compat::kStyleGroup},
          {kCertificateFileEdit, ControlKind::kEdit, "", {7, 82, 160, 12}},
          {kCertificateBrowseButton, ControlKind::kButton, text("Select", "Выбрать"), {173, 81, 50, 14}},
          {kIdOk, ControlKind::kDefaultButton, text("Install", "Установить"), {115, 102, 50, 14}},
          {kIdCancel, ControlKind::kButton, text("Cancel", "Отмена"), {173, 102, 50, 14}},
      }};
}

}  // namespace

std::vector<compat::DialogTemplate> HubDialogs() {
  std::vector<compat::DialogTemplate> dialogs;
  // English comes first, so the result holds the English provider list, add and install templates,
  // then the Russian ones in the same order.
  for (compat::LanguageId language : {compat::kLanguageEnglish, compat::kLanguageRussian}) {
    dialogs.push_back(ProviderListDialog(language));
    dialogs.push_back(AddProviderDialog(language));
    dialogs.push_back(InstallCertificateDialog(language));
  }
  return dialogs;
}

}  // namespace cipherhub
