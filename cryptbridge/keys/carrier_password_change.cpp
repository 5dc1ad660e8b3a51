#include "cryptbridge/keys/carrier_password_change.h"

#include <unistd.h>

#include <filesystem>

#include "cryptbridge/frame/provider_state.h"
#include "cryptbridge/frame/vendor_libraries.h"
#include "winsupport/path_helpers.h"

namespace cryptbridge {
namespace {

// A copy of a key carrier inside a folder of its own that only this user may
// enter, so that nobody can take the copy's place between its making and its use.
class CarrierBackup {
 public:
  explicit CarrierBackup(const std::string& carrier) {
    std::error_code ec;
    const std::filesystem::path temporary = std::filesystem::temp_directory_path(ec);
    if (ec) return;
    std::string pattern = (temporary / "PSEXXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) return;
    folder_ = pattern;
    copy_ = winsupport::TextOfFileSystemName(folder_ + "/carrier");
    made_ = MessagePro().PSE_Copy(carrier.c_str(), nullptr, copy_.c_str(), nullptr) == 0;
  }

  ~CarrierBackup() {
    if (folder_.empty()) return;
    try {
      MessagePro().PSE_Erase(copy_.c_str());
    } catch (const VendorMissing&) {
      // Then the copy was never made either.
    }
    rmdir(folder_.c_str());
  }

  CarrierBackup(const CarrierBackup&) = delete;
  CarrierBackup& operator=(const CarrierBackup&) = delete;

  void RestoreTo(const std::string& carrier) const {
    if (made_) MessagePro().PSE_Copy(copy_.c_str(), nullptr, carrier.c_str(), nullptr);
  }

 private:
  std::string folder_;  // file-system name
  std::string copy_;    // as Message-PRO reads paths
  bool made_ = false;
};

}  // namespace

PasswordChangeWording::PasswordChangeWording(bool changing) { Provider().passwordChangeInProgress = changing; }

PasswordChangeWording::~PasswordChangeWording() { Provider().passwordChangeInProgress = false; }

int ChangeCarrierPasswordLocked(const std::string& carrier, const char* newPassword) {
  const CarrierBackup backup(carrier);
  const int status = MessagePro().PSE_ChangePassword(carrier.c_str(), nullptr, newPassword);
  if (status != 0) backup.RestoreTo(carrier);
  return status;
}

}  // namespace cryptbridge
