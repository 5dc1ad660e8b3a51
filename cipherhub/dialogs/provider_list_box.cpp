/*
 * Fills the list box from the registry and maps its selection back to a registered entry, both
 * under the registry mutex. Each item stores its entry's address as a plain number. TakeSelection
 * compares that number with the entries still registered, so an item whose entry was removed gives
 * no selection.
 */
#include "cipherhub/dialogs/provider_list_box.h"

#include <algorithm>
#include <mutex>

#include "cipherhub/dialogs/dialog_ids.h"
#include "cipherhub/registry/hub_state.h"
#include "compat/text1251.h"
#include "winsupport/window_helpers.h"

namespace cipherhub {
namespace {

// Items carry the entry's address; it is looked up among the registered
// entries, never followed, so an item of a removed entry names nothing.
std::intptr_t ItemDataOf(const EntryPtr& entry) { return reinterpret_cast<std::intptr_t>(entry.get()); }

// A linear search over a copy of the registered entries; an address that matches none of them
// gives null.
EntryPtr EntryOfItemLocked(std::intptr_t data) {
  const std::vector<EntryPtr> entries = TheRegistry().EntriesLocked();
  auto found = std::find_if(entries.begin(), entries.end(),
                            [data](const EntryPtr& entry) { return ItemDataOf(entry) == data; });
  return found == entries.end() ? nullptr : *found;
}

}  // namespace

void FillProviderList(compat::DialogWindow& dialog, int filter, const std::string& selectedName) {
  std::lock_guard lock(TheRegistry().Mutex());
  dialog.ListClear(kProviderList);
  for (const EntryPtr& entry : TheRegistry().EntriesLocked()) {
    // The filter is a bit mask: filter 1 shows usage modes 1 and 3 but not 2, while filter 3 shows
    // any mode with either bit.
    if ((entry->usageMode & filter) == 0) continue;
    const int item = dialog.ListAddString(kProviderList, entry->sectionName + " [" + entry->providerName + "]");
    dialog.ListSetItemData(kProviderList, item, ItemDataOf(entry));
    if (!selectedName.empty() && compat::EqualsNoCase(entry->providerName, selectedName)) {
      dialog.ListSetSelection(kProviderList, item);
    }
  }
  winsupport::FitListBoxExtent(dialog, kProviderList);
}

bool TakeSelection(compat::DialogWindow& dialog, CurrentProvider& current) {
  std::lock_guard lock(TheRegistry().Mutex());
  const int item = dialog.ListSelection(kProviderList);
  EntryPtr entry = item == compat::kNoItem ? nullptr : EntryOfItemLocked(dialog.ListItemData(kProviderList, item));
  if (!entry) {
    current.Clear();
    return false;
  }
  // The texts are copied while the mutex is held, so current keeps them after the entry is
  // removed.
  current = CurrentProvider{entry, entry->providerName, entry->sectionName, entry->modulePath, entry->settingsFile};
  return true;
}

}  // namespace cipherhub
