#include "cipherhub/dialogs/provider_list.h"

#include <utility>

#include "cipherhub/resources/hub_strings.h"
#include "winsupport/dialogs.h"

namespace cipherhub {
namespace {

constexpr int kCloseButton = 2;

// The dialog's state while it runs: the filter and the current provider.
// Filling the list and its commands other than Close are not built yet.
class ProviderListProcedure : public compat::DialogProcedure {
 public:
  ProviderListProcedure(int filter, std::string providerName, std::string sectionName)
      : filter_(filter), providerName_(std::move(providerName)), sectionName_(std::move(sectionName)) {}

  void OnInitDialog(compat::DialogWindow&) override {}

  void OnCommand(compat::DialogWindow& dialog, int controlId, int) override {
    if (controlId == kCloseButton) dialog.EndDialog(0);
  }

  const std::string& providerName() const { return providerName_; }
  const std::string& sectionName() const { return sectionName_; }

 private:
  int filter_;
  std::string providerName_;
  std::string sectionName_;
};

}  // namespace

int ShowProviderList(std::string& name, std::string& section, compat::WindowHandle parent, int filter) {
  ProviderListProcedure procedure(filter, std::exchange(name, {}), section);
  if (winsupport::ShowDialogById(kProviderListDialog, procedure, parent, winsupport::CurrentLanguage()) != 1) return 0;
  name = procedure.providerName();
  section = procedure.sectionName();
  return 1;
}

}  // namespace cipherhub
