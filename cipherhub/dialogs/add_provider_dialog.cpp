#include "cipherhub/dialogs/add_provider_dialog.h"

#include <array>
#include <memory>
#include <mutex>

#include "cipherhub/dialogs/chosen_path.h"
#include "cipherhub/dialogs/dialog_ids.h"
#include "cipherhub/dialogs/dialog_texts.h"
#include "cipherhub/registry/hub_state.h"
#include "cipherhub/registry/module_loader.h"
#include "cipherhub/registry/provider_registration.h"
#include "cipherhub/registry/registry_loading.h"
#include "compat/message_box.h"
#include "winsupport/dialogs.h"
#include "winsupport/error_buffer.h"
#include "winsupport/file_dialogs.h"
#include "winsupport/path_helpers.h"
#include "winsupport/text_helpers.h"
#include "winsupport/window_helpers.h"

namespace cipherhub {
namespace {

// How much of the fields is read, and the longest paths they take: the module
// a MAX_PATH buffer, the settings file what the registry reads back of "IniFile".
constexpr std::size_t kAddStateRead = 510;
constexpr std::size_t kSectionRead = 511;
constexpr std::size_t kModulePathMax = 259;
constexpr std::size_t kSettingsFileMax = 258;

// Characters that would make the section name another line of the settings file.
constexpr std::string_view kSectionBreakers = "[]=";
constexpr std::string_view kCommentStarts = "#'/;";

std::string UsageText(std::int32_t usageMode) {
  if (usageMode == kCpdUsageSign) return "sign crypto provider";
  if (usageMode == kCpdUsageCipher) return "cipher crypto provider";
  return "cipher and sign crypto provider";
}

std::string_view Trimmed(std::string_view text) {
  constexpr std::string_view kBlanks = " \t\r\n\v\f";
  const std::size_t first = text.find_first_not_of(kBlanks);
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(kBlanks) - first + 1);
}

// A buffer for what the loader and the registration report.
struct Report {
  std::array<char, 1024> text{};
  ErrorBuffer buffer() { return {text.data(), static_cast<std::int32_t>(text.size())}; }
  std::string str() const { return text.data(); }
};

bool IsWritableSectionName(std::string_view section) {
  return section.find_first_of(kSectionBreakers) == std::string_view::npos &&
         kCommentStarts.find(section.front()) == std::string_view::npos;
}

class AddProviderProcedure : public compat::DialogProcedure {
 public:
  void OnInitDialog(compat::DialogWindow& dialog) override {
    winsupport::CenterWindow(dialog);
    for (int field : {kProviderNameEdit, kSectionNameEdit, kModuleEdit, kSettingsFileEdit}) {
      dialog.SetControlText(field, "");
    }
    SetAddState(dialog);
  }

  void OnCommand(compat::DialogWindow& dialog, int controlId, int) override {
    switch (controlId) {
      case kModuleBrowseButton:
        BrowseModule(dialog);
        break;
      case kSettingsFileBrowseButton:
        BrowseSettingsFile(dialog);
        break;
      case compat::kIdOk:
        Add(dialog);
        break;
      case compat::kIdCancel:
        dialog.EndDialog(0);
        return;
    }
    SetAddState(dialog);
  }

 private:
  static void SetAddState(compat::DialogWindow& dialog) {
    const bool named = !winsupport::IsBlank(dialog.ControlText(kSectionNameEdit).substr(0, kAddStateRead));
    const bool chosen = !winsupport::IsBlank(dialog.ControlText(kModuleEdit).substr(0, kAddStateRead));
    winsupport::EnableDialogItem(dialog, compat::kIdOk, named && chosen);
  }

  void BrowseModule(compat::DialogWindow& dialog) {
    std::string path = dialog.ControlText(kModuleEdit);
    int filterIndex = 1;
    const std::vector<compat::FileFilter> filters{
        {Fixed("*.dll - файлы динамически загружаемых библиотек"), "*.dll"}};
    if (!winsupport::SelectFileName(dialog.Handle(), "Select DLL module for crypto provider ", filters, path,
                                    filterIndex)) {
      return;
    }
    if (!FitsPathField(dialog.Handle(), path, kModulePathMax)) return;
    dialog.SetControlText(kModuleEdit, path);
    // The module chosen before goes first, so that only one is ever pending.
    pending_.reset();
    Report reason;
    {
      std::lock_guard lock(TheRegistry().Mutex());
      pending_ = LoadProviderModule({"", path, ""}, LoadContextLocked(), reason.buffer());
    }
    if (pending_) {
      ShowProvider(dialog, pending_->providerName);
      if (dialog.ControlText(kSectionNameEdit).empty()) dialog.SetControlText(kSectionNameEdit, pending_->providerName);
      return;
    }
    dialog.SetControlText(kModuleEdit, "");
    ShowProvider(dialog, "");
    std::string message = winsupport::FormatText(
        "Can't load crypto-provider module. Probably file \"%s\" is not crypto-provider module", path.c_str());
    // Why the module was refused, where the loader could tell.
    if (!reason.str().empty()) message.append("\n\n").append(reason.str());
    winsupport::ShowMessageBox(dialog.Handle(), message, "Attention", compat::kMbIconError);
  }

  void ShowProvider(compat::DialogWindow& dialog, const std::string& providerName) {
    providerName_ = providerName;
    dialog.SetControlText(kProviderNameEdit, providerName);
  }

  void BrowseSettingsFile(compat::DialogWindow& dialog) {
    std::string path = dialog.ControlText(kSettingsFileEdit);
    int filterIndex = 1;
    const std::vector<compat::FileFilter> filters{{Fixed("*.ini - файлы настроек"), "*.ini"}};
    if (!winsupport::SelectFileName(dialog.Handle(), "Select settings file name for crypto-provider", filters, path,
                                    filterIndex)) {
      return;
    }
    if (FitsPathField(dialog.Handle(), path, kSettingsFileMax)) dialog.SetControlText(kSettingsFileEdit, path);
  }

  void Add(compat::DialogWindow& dialog) {
    // Surrounding blanks would not survive the settings file.
    const std::string section(Trimmed(dialog.ControlText(kSectionNameEdit).substr(0, kSectionRead)));
    if (section.empty()) return Refuse(dialog, "Can't add crypto-provider: not set crypto provider section name");
    if (!IsWritableSectionName(section)) {
      return Refuse(dialog, Localized("Can't add crypto-provider: the section name can not contain [, ] or = "
                                      "nor begin with #, ', / or ;",
                                      "Не удалось добавить крипто-провайдер: название секции не может содержать "
                                      "[, ] или = и начинаться с #, ', / или ;"));
    }
    if (!pending_) {
      return Refuse(dialog, Localized("Can't add crypto-provider: not set crypto provider module",
                                      "Не удалось добавить крипто-провайдер: не выбран модуль крипто-провайдера"));
    }
    const std::string refusal = RegisterPending(section, dialog.ControlText(kSettingsFileEdit));
    if (!refusal.empty()) return Refuse(dialog, refusal);
    dialog.EndDialog(compat::kIdOk);
  }

  // Registers the pending provider under the section, with the settings file
  // as entered. Why it was refused, to be shown after the registry mutex, which
  // every client needs, is released; empty when it was registered.
  std::string RegisterPending(const std::string& section, const std::string& settingsFileText) {
    std::lock_guard lock(TheRegistry().Mutex());
    pending_->sectionName = section.substr(0, kNameLimit);
    if (const EntryPtr existing = RegisteredAlikeLocked(pending_->sectionName)) {
      return winsupport::FormatText(
          "Can't add crypto-provider, such provider already exist: name \"%s\",\n description [%s],\n use as %s",
          existing->providerName.c_str(), existing->sectionName.c_str(), UsageText(existing->usageMode).c_str());
    }
    const std::string settingsFile = settingsFileText.substr(0, kSettingsFileMax);
    pending_->settingsFile =
        settingsFile.empty() ? std::string() : winsupport::CombinePath(TheState().baseDirectory, settingsFile);
    Report failure;
    return RegisterProviderLocked(pending_, settingsFile, failure.buffer()) ? std::string() : failure.str();
  }

  // A provider that the pending one would be mistaken for: one whose provider or
  // section name is the pending provider's name, and one that has the section
  // already, whose lines in the settings file the new provider would take over.
  EntryPtr RegisteredAlikeLocked(const std::string& section) const {
    const Registry& registry = TheRegistry();
    if (EntryPtr found = registry.FindByNameLocked(providerName_)) return found;
    if (EntryPtr found = registry.FindBySectionLocked(providerName_)) return found;
    return registry.FindBySectionLocked(section);
  }

  static void Refuse(compat::DialogWindow& dialog, const std::string& message) {
    winsupport::ShowMessageBox(dialog.Handle(), message, "Add new crypto-provider", compat::kMbIconError);
  }

  // Unloaded with the dialog unless it was registered.
  std::unique_ptr<ProviderEntry> pending_;
  std::string providerName_;
};

}  // namespace

bool RunAddProviderDialog(compat::WindowHandle owner) {
  AddProviderProcedure procedure;
  return winsupport::ShowDialogById(kAddProviderDialog, procedure, owner, winsupport::CurrentLanguage()) != 0;
}

}  // namespace cipherhub
