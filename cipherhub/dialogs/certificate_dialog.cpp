/*
 * Lets the user pick the key storage kind by radio button and a certificate file, collecting both
 * into a CertificateRequest owned by the caller. The storage kind is written to the request each
 * time a radio is chosen, starting with the standard storage at initialisation. The file path is
 * written only when OK is pressed. OK hands the provider entry and request to InstallCertificate,
 * and the dialog closes only when that succeeds.
 */
#include "cipherhub/dialogs/certificate_dialog.h"

#include <array>

#include "cipherhub/dialogs/chosen_path.h"
#include "cipherhub/dialogs/dialog_ids.h"
#include "cipherhub/dialogs/dialog_texts.h"
#include "compat/message_box.h"
#include "winsupport/dialogs.h"
#include "winsupport/file_dialogs.h"
#include "winsupport/text_helpers.h"
#include "winsupport/window_helpers.h"

namespace cipherhub {
namespace {

struct StorageChoice {
  int radio;
  std::int32_t kind;
};

// Pairs each radio button with the storage kind it writes into the request.
constexpr std::array<StorageChoice, 3> kStorages{{
    {kJaCartaRadio, kJaCartaStorage},
    {kETokenRadio, kETokenStorage},
    {kStandardStorageRadio, kStandardKeyStorage},
}};

class CertificateDialogProcedure : public compat::DialogProcedure {
 public:
  CertificateDialogProcedure(EntryPtr entry, CertificateRequest& request)
      : entry_(std::move(entry)), request_(request) {}

  void OnInitDialog(compat::DialogWindow& dialog) override {
    winsupport::CenterWindow(dialog);
    ChooseStorage(dialog, kStandardStorageRadio);
  }

  void OnCommand(compat::DialogWindow& dialog, int controlId, int) override {
    switch (controlId) {
      case kJaCartaRadio:
      case kETokenRadio:
      case kStandardStorageRadio:
        ChooseStorage(dialog, controlId);
        break;
      case kCertificateBrowseButton:
        BrowseCertificate(dialog);
        break;
      case compat::kIdOk:
        Install(dialog);
        break;
      case compat::kIdCancel:
        dialog.EndDialog(0);
        break;
    }
  }

 private:
  // Checks only the matching radio and unchecks the others. An id missing from kStorages would
  // leave every radio unchecked and the kind unchanged.
  void ChooseStorage(compat::DialogWindow& dialog, int radio) {
    for (const StorageChoice& storage : kStorages) {
      dialog.CheckButton(storage.radio, storage.radio == radio);
      if (storage.radio == radio) request_.keyStorageKind = storage.kind;
    }
  }

  // The dialog starts from an empty path. A choice that FitsPathField rejects leaves the edit as
  // it was.
  void BrowseCertificate(compat::DialogWindow& dialog) {
    std::string path;
    int filterIndex = 1;
    const std::string title = Localized("Select certificate file", "Выберите сертификат");
    if (!winsupport::SelectFileName(dialog.Handle(), title, {{"Certificate Files", "*.cer"}}, path, filterIndex)) return;
    if (!FitsPathField(dialog.Handle(), path, kCertificateFileMax)) return;
    dialog.SetControlText(kCertificateFileEdit, path);
  }

  // The edit is what the user sees, so it is what is installed, typed or chosen.
  void Install(compat::DialogWindow& dialog) {
    // Text beyond kCertificateFileMax characters is cut off before the blank check and the
    // install.
    const std::string path = dialog.ControlText(kCertificateFileEdit).substr(0, kCertificateFileMax);
    if (winsupport::IsBlank(path)) {
      winsupport::ShowMessageBox(dialog.Handle(), Localized("Select certificate file", "Выберите файл сертификата"),
                                 Localized("Error", "Ошибка"), compat::kMbIconError);
      return;
    }
    request_.certificateFile = path;
    // On failure the dialog stays open, so the user can pick another storage or file and retry.
    if (InstallCertificate(dialog.Handle(), entry_, request_, InstallErrorBuffer::kCertificateDialog)) {
      dialog.EndDialog(compat::kIdOk);
    }
  }

  EntryPtr entry_;
  // The caller's request, which must outlive the dialog; everything the dialog chooses is written
  // here.
  CertificateRequest& request_;
};

}  // namespace

// The dialog's result is discarded. The request keeps whatever the dialog wrote to it, even when
// it was cancelled.
void RunCertificateDialog(compat::WindowHandle owner, const EntryPtr& entry, CertificateRequest& request) {
  CertificateDialogProcedure procedure(entry, request);
  winsupport::ShowDialogById(kInstallCertificateDialog, procedure, owner, winsupport::CurrentLanguage());
}

}  // namespace cipherhub
