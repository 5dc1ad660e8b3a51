/*
 * Runs the provider list dialog. The list is filled from the registry, and every command first
 * retakes the selection into the current provider, so each action works on a live entry or on
 * none. Commands end the dialog, add or remove a registration, or hand the selected entry to the
 * provider actions. The buttons are then enabled again by what that entry offers. Removal asks the
 * user outside the registry mutex and checks the entry again under it. ShowProviderList hands back
 * the chosen names only when the dialog ends with 1.
 */
#include "cipherhub/dialogs/provider_list.h"

#include <mutex>
#include <utility>

#include "cipherhub/dialogs/add_provider_dialog.h"
#include "cipherhub/dialogs/certificate_dialog.h"
#include "cipherhub/dialogs/dialog_ids.h"
#include "cipherhub/dialogs/dialog_texts.h"
#include "cipherhub/dialogs/provider_actions.h"
#include "cipherhub/dialogs/provider_list_box.h"
#include "cipherhub/registry/hub_state.h"
#include "cipherhub/registry/provider_registration.h"
#include "compat/message_box.h"
#include "winsupport/dialogs.h"
#include "winsupport/error_buffer.h"
#include "winsupport/window_helpers.h"

namespace cipherhub {
namespace {

// Providers in a module of this name take the key storage and the certificate
// file from the dispatcher's own dialog.
constexpr std::string_view kCertificateDialogModule = "Lumo_Pr.dll";

// Holds the filter, the current provider and the certificate request for one showing of the
// dialog; ShowProviderList reads current() after the dialog ends.
class ProviderListProcedure : public compat::DialogProcedure {
 public:
  ProviderListProcedure(int filter, std::string providerName, std::string sectionName) : filter_(filter) {
    current_.providerName = std::move(providerName);
    current_.sectionName = std::move(sectionName);
  }

  void OnInitDialog(compat::DialogWindow& dialog) override {
    winsupport::CenterWindow(dialog);
    // current_.providerName is the name handed in by ShowProviderList, so that provider starts
    // selected.
    FillProviderList(dialog, filter_, current_.providerName);
    SetButtonStates(dialog);
  }

  // Every command works on the provider selected when it comes.
  void OnCommand(compat::DialogWindow& dialog, int controlId, int notification) override {
    // A double click on the list ends the dialog the same way as Select; with no live entry
    // selected it ends with 0.
    const bool selected = TakeSelection(dialog, current_);
    if (controlId == kSelectButton || (controlId == kProviderList && notification == compat::kListDoubleClick)) {
      dialog.EndDialog(selected ? 1 : 0);
      return;
    }
    switch (controlId) {
      case kCloseButton:
        dialog.EndDialog(0);
        return;
      case kAddButton:
        AddProvider(dialog);
        break;
      case kRemoveButton:
        if (selected) RemoveProvider(dialog);
        break;
      case kConfigureButton:
        ConfigureProvider(dialog.Handle(), current_.entry);
        break;
      case kCreateKeyButton:
        CreateKey(dialog.Handle(), current_.entry);
        break;
      case kInstallCertificateButton:
        InstallCertificate(dialog);
        break;
    }
    // The buttons are refreshed after each action, since adding, removing or the provider's own
    // work can change the selection or the registry.
    SetButtonStates(dialog);
  }

  const CurrentProvider& current() const { return current_; }

 private:
  void SetButtonStates(compat::DialogWindow& dialog) {
    const bool selected = TakeSelection(dialog, current_);
    // functions points into the entry that current_ holds a reference to, so it stays valid for
    // the lines below.
    const ProviderFunctions* functions = selected ? &current_.entry->functions : nullptr;
    bool removable = false;
    if (selected) {
      // IsRemovableLocked runs under the registry mutex, which is held only for that check.
      std::lock_guard lock(TheRegistry().Mutex());
      removable = IsRemovableLocked(*current_.entry);
    }
    winsupport::EnableDialogItem(dialog, kSelectButton, selected);
    winsupport::EnableDialogItem(dialog, kCreateKeyButton, functions && functions->generateNewKey);
    winsupport::EnableDialogItem(dialog, kInstallCertificateButton, functions && functions->installCertificate);
    winsupport::EnableDialogItem(dialog, kRemoveButton, removable);
    winsupport::EnableDialogItem(dialog, kConfigureButton, functions && functions->configCryptoProvider);
  }

  void AddProvider(compat::DialogWindow& dialog) {
    // The current provider is dropped before the add dialog so its entry is not held meanwhile. It
    // is cleared again afterwards, so the refilled list preselects no name.
    current_.Clear();
    const bool added = RunAddProviderDialog(dialog.Handle());
    current_.Clear();
    if (added) FillProviderList(dialog, filter_, current_.providerName);
  }

  // Neither the question nor a failure is shown under the registry mutex,
  // which would stop every client of the dispatcher while the box waits.
  void RemoveProvider(compat::DialogWindow& dialog) {
    // The index is kept so the item that moves into that position is selected once the list is
    // refilled: removing item 2 of 5 selects the former item 3.
    const int item = dialog.ListSelection(kProviderList);
    const std::string question = winsupport::FormatText("Are you really want to delete crypto provider  \"%s\"?",
                                                         current_.providerName.c_str());
    if (winsupport::ShowMessageBox(dialog.Handle(), question, "Attention",
                                   compat::kMbIconQuestion | compat::kMbYesNo) != compat::kIdYes) {
      return;
    }
    // std::exchange clears current_.entry before the call, so the only reference the dialog still
    // holds is the temporary, which lives until the end of this statement.
    const std::string failure = Unregister(std::exchange(current_.entry, nullptr), current_.providerName);
    if (!failure.empty()) {
      // After a failure the current provider keeps its names but has no entry; SetButtonStates
      // then retakes the selection.
      winsupport::ShowMessageBox(dialog.Handle(), failure, "Attention", compat::kMbIconError);
      return;
    }
    current_.Clear();
    FillProviderList(dialog, filter_, current_.providerName);
    dialog.ListSetSelection(kProviderList, item);
  }

  // The entry is checked again, since a client may have taken it into use, or
  // removed it, while the question waited. The message when the settings file
  // cannot take the change; empty otherwise.
  static std::string Unregister(const EntryPtr& entry, const std::string& providerName) {
    std::lock_guard lock(TheRegistry().Mutex());
    // An entry that is no longer registered or not removable gives the empty text, so the user
    // sees no message for it.
    if (!TheRegistry().FindByHandle(entry->handle()) || !IsRemovableLocked(*entry)) return {};
    if (UnregisterProviderLocked(entry)) return {};
    const std::string format =
        Localized("Can't delete crypto provider \"%s\": the settings file \"%s\" can not be written",
                  "Не удалось удалить крипто-провайдер \"%s\": файл настроек \"%s\" недоступен для записи");
    return winsupport::FormatText(format.c_str(), providerName.c_str(), TheState().settingsFile.c_str());
  }

  void InstallCertificate(compat::DialogWindow& dialog) {
    if (!current_.entry || current_.entry->functions.installCertificate == nullptr) return;
    // The module is matched by a case-sensitive search for that name anywhere in the path, so such
    // a module in any directory gets the dispatcher's certificate dialog.
    if (current_.modulePath.find(kCertificateDialogModule) != std::string::npos) {
      RunCertificateDialog(dialog.Handle(), current_.entry, certificate_);
      return;
    }
    // Other providers are called at once with the request as it stands and a 1024-byte error
    // buffer.
    cipherhub::InstallCertificate(dialog.Handle(), current_.entry, certificate_, InstallErrorBuffer::kListDialog);
  }

  // The usage-mode bit mask handed to FillProviderList each time the list is filled.
  int filter_;
  CurrentProvider current_;
  // The key storage and the certificate file, kept from one installation to the next.
  CertificateRequest certificate_;
};

}  // namespace

int ShowProviderList(std::string& name, std::string& section, compat::WindowHandle parent, int filter) {
  // name is moved out, so it stays empty unless the dialog ends with 1, while section is copied
  // and left as it was after a cancel.
  ProviderListProcedure procedure(filter, std::exchange(name, {}), section);
  // Only a result of exactly 1, from Select or a double click with a live entry, counts as a
  // choice.
  if (winsupport::ShowDialogById(kProviderListDialog, procedure, parent, winsupport::CurrentLanguage()) != 1) return 0;
  name = procedure.current().providerName;
  section = procedure.current().sectionName;
  return 1;
}

}  // namespace cipherhub
