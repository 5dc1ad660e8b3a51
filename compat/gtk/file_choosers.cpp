/*
 * Runs GTK file and folder choosers for requests written in Windows-1251 text. RunFileChooser
 * builds a Chooser with the action and accept button for Open or Save, adds the request's filters
 * and selects the requested one, and sets the start folder and name. It then runs the dialog
 * modally and returns the path together with the 1-based index of the filter left in use.
 * RunFolderChooser does the same with a folder action and no filters, and each chooser dialog
 * lives exactly as long as its Chooser object.
 */
#include "file_choosers.h"

#include <string_view>

#include "compat/text1251.h"
#include "gobject_ptr.h"
#include "standard_buttons.h"

namespace gtkhost {
namespace {

// Paths are Windows-1251 inside the system and UTF-8 on a Linux desktop.
std::string Utf8(std::string_view cp1251) { return compat::Cp1251ToUtf8(cp1251); }

// Strips spaces at both ends only; an empty or all-space text gives an empty view. Example: "
// *.txt " gives "*.txt".
std::string_view Trimmed(std::string_view text) {
  const auto first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// A filter line: its description, and its patterns separated by ';'.
GtkFileFilter* FilterOf(const compat::FileFilter& filter) {
  GtkFileFilter* made = gtk_file_filter_new();
  gtk_file_filter_set_name(made, Utf8(filter.description).c_str());
  std::string_view patterns = filter.pattern;
  // Example: "*.txt; *.log;" adds "*.txt" and "*.log". Empty pieces, such as the one after the
  // last ';', add nothing, and the loop ends once no ';' is left.
  while (!patterns.empty()) {
    const auto end = patterns.find(';');
    const std::string_view pattern = Trimmed(patterns.substr(0, end));
    if (!pattern.empty()) gtk_file_filter_add_pattern(made, Utf8(pattern).c_str());
    patterns = end == std::string_view::npos ? std::string_view() : patterns.substr(end + 1);
  }
  return made;
}

// A chooser dialog, destroyed with the object.
class Chooser {
 public:
  // Cancel is added first and the accept button second, both labelled in the given language.
  // Making accept the default response lets Enter confirm.
  Chooser(const std::string& title, GtkWindow* owner, GtkFileChooserAction action, StandardButton accept,
          compat::LanguageId language)
      : dialog_(gtk_file_chooser_dialog_new(title.c_str(), owner, action, nullptr, nullptr)) {
    gtk_dialog_add_button(GTK_DIALOG(dialog_), ButtonLabel(StandardButton::kCancel, language), GTK_RESPONSE_CANCEL);
    gtk_dialog_add_button(GTK_DIALOG(dialog_), ButtonLabel(accept, language), GTK_RESPONSE_ACCEPT);
    gtk_dialog_set_default_response(GTK_DIALOG(dialog_), GTK_RESPONSE_ACCEPT);
    gtk_window_set_modal(GTK_WINDOW(dialog_), TRUE);
  }
  ~Chooser() { gtk_widget_destroy(dialog_); }
  Chooser(const Chooser&) = delete;
  Chooser& operator=(const Chooser&) = delete;

  GtkFileChooser* get() const { return GTK_FILE_CHOOSER(dialog_); }

  // The chosen path (Windows-1251); nothing when cancelled.
  std::optional<std::string> Run() {
    // gtk_dialog_run blocks until the user answers. Any response other than accept, including
    // closing the window, gives nothing.
    if (gtk_dialog_run(GTK_DIALOG(dialog_)) != GTK_RESPONSE_ACCEPT) return std::nullopt;
    GCharPtr chosen(gtk_file_chooser_get_filename(get()));
    if (!chosen) return std::nullopt;
    return compat::Utf8ToCp1251(chosen.get());
  }

 private:
  GtkWidget* dialog_;
};

void AddFilters(GtkFileChooser* chooser, const compat::FileChooserRequest& request) {
  for (const compat::FileFilter& filter : request.filters) gtk_file_chooser_add_filter(chooser, FilterOf(filter));
  // filterIndex is 1-based; 0 or an index past the end leaves the chooser's own choice of filter.
  // Only the list itself is freed, not the filters, which the chooser still owns.
  if (request.filterIndex >= 1 && request.filterIndex <= static_cast<int>(request.filters.size())) {
    GSList* filters = gtk_file_chooser_list_filters(chooser);
    gtk_file_chooser_set_filter(chooser, GTK_FILE_FILTER(g_slist_nth_data(filters, request.filterIndex - 1)));
    g_slist_free(filters);
  }
}

// The 1-based index of the filter left selected; the request's when it has none.
int ChosenFilterIndex(GtkFileChooser* chooser, int requested) {
  GSList* filters = gtk_file_chooser_list_filters(chooser);
  const int index = g_slist_index(filters, gtk_file_chooser_get_filter(chooser));
  g_slist_free(filters);
  // g_slist_index gives -1 when the chooser has no current filter, as happens when the request had
  // no filters; the requested index is then returned unchanged.
  return index >= 0 ? index + 1 : requested;
}

void StartIn(GtkFileChooser* chooser, const compat::FileChooserRequest& request) {
  const std::string folder = Utf8(request.initialDirectory);
  const std::string name = Utf8(request.initialName);
  if (!folder.empty()) gtk_file_chooser_set_current_folder(chooser, folder.c_str());
  // A Save chooser takes the name as the proposed file name, whether or not that file exists.
  if (name.empty()) return;
  if (request.save) {
    gtk_file_chooser_set_current_name(chooser, name.c_str());
    return;
  }
  // An Open chooser shows the file selected when it is there.
  GCharPtr path(g_build_filename(folder.empty() ? "." : folder.c_str(), name.c_str(), nullptr));
  if (g_file_test(path.get(), G_FILE_TEST_EXISTS)) gtk_file_chooser_select_filename(chooser, path.get());
}

}  // namespace

std::optional<compat::FileChoice> RunFileChooser(const compat::FileChooserRequest& request, GtkWindow* owner,
                                                 compat::LanguageId language) {
  Chooser chooser(Utf8(request.title), owner,
                  request.save ? GTK_FILE_CHOOSER_ACTION_SAVE : GTK_FILE_CHOOSER_ACTION_OPEN,
                  request.save ? StandardButton::kSave : StandardButton::kOpen, language);
  AddFilters(chooser.get(), request);
  StartIn(chooser.get(), request);
  std::optional<std::string> path = chooser.Run();
  if (!path) return std::nullopt;
  // The filter index is read here, before chooser goes out of scope and destroys the dialog.
  return compat::FileChoice{std::move(*path), ChosenFilterIndex(chooser.get(), request.filterIndex)};
}

std::optional<std::string> RunFolderChooser(const compat::FolderChooserRequest& request, GtkWindow* owner,
                                            compat::LanguageId language) {
  // The folder chooser uses OK as its accept button.
  Chooser chooser(Utf8(request.title), owner, GTK_FILE_CHOOSER_ACTION_SELECT_FOLDER, StandardButton::kOk, language);
  if (!request.initialFolder.empty()) {
    gtk_file_chooser_set_current_folder(chooser.get(), Utf8(request.initialFolder).c_str());
  }
  return chooser.Run();
}

}  // namespace gtkhost
