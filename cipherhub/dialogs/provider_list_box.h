// The provider list box of the list dialog: filling it from the registry and
// taking its selection, each under the registry mutex.
#pragma once

#include <string>

#include "cipherhub/registry/registry.h"
#include "compat/dialog_host.h"

namespace cipherhub {

// The provider the list dialog's commands work on: the selected entry and
// copies of its texts, which stay when the entry is removed.
struct CurrentProvider {
  EntryPtr entry;
  std::string providerName;
  std::string sectionName;
  std::string modulePath;
  std::string settingsFile;

  // No provider, and the reference to the entry given up, so that a removed
  // entry's module can be unloaded.
  void Clear() { *this = CurrentProvider{}; }
};

// Lists the registered providers whose usage mode shares a bit with the filter
// (1 sign, 2 cipher, 3 all), in registration order, as "<section> [<provider>]",
// and selects the one named selectedName (without regard to case), if any.
void FillProviderList(compat::DialogWindow& dialog, int filter, const std::string& selectedName);

// Makes the selected provider current: true when one is selected, false with
// the current provider cleared otherwise.
bool TakeSelection(compat::DialogWindow& dialog, CurrentProvider& current);

}  // namespace cipherhub
