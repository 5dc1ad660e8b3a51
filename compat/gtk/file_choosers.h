// The file and folder choosers on GTK: GetOpenFileNameA, GetSaveFileNameA
// and SHBrowseForFolderA with their titles, filters and starting places.
#pragma once

#include <gtk/gtk.h>

#include <optional>
#include <string>

#include "compat/file_chooser.h"

namespace gtkhost {

// owner: one of this library's windows, or null; the buttons speak its language.
std::optional<compat::FileChoice> RunFileChooser(const compat::FileChooserRequest& request, GtkWindow* owner,
                                                 compat::LanguageId language);
std::optional<std::string> RunFolderChooser(const compat::FolderChooserRequest& request, GtkWindow* owner,
                                            compat::LanguageId language);

}  // namespace gtkhost
