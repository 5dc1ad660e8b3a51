/*
 * Builds chooser requests from a start path and filters, runs them through the compat file and
 * folder choosers, and post-processes what comes back. Choose is the shared tail of the Open and
 * Save calls: it rejects overlong names, then appends the chosen filter's extension. The Save call
 * also remembers the last returned path in a function-local static guarded by a mutex. It reads
 * that path before the chooser runs and writes it only after a successful choice, so the lock is
 * not held while the chooser is open.
 */
#include "winsupport/file_dialogs.h"

#include <mutex>

#include "winsupport/path_helpers.h"

namespace winsupport {
namespace {

// The extension a filter's pattern gives ("dll" of "*.dll;*.so"); none for "*.*" or another pattern.
std::string_view ExtensionOf(std::string_view pattern) {
  pattern = pattern.substr(0, pattern.find(';'));
  if (pattern.substr(0, 2) != "*." || pattern == "*.*") return {};
  return pattern.substr(2);
}

// The chosen name completed with the filter's extension.
std::string WithExtension(std::string name, std::string_view extension) {
  if (extension.empty()) return name;
  const std::string_view file = FileNameOf(name);
  // FileNameOf keeps only the last component, so a dot in a folder name ("/mods.d/prov") does not
  // count as an extension, and a trailing dot gets the extension without a second dot.
  if (!file.empty() && file.back() == '.') return name.append(extension);
  if (file.find('.') == std::string_view::npos) return name.append(".").append(extension);
  return name;
}

bool Choose(compat::FileChooserRequest request, std::string& path, int& filterIndex) {
  std::optional<compat::FileChoice> choice = compat::ChooseFile(request);
  if (!choice || choice->path.size() > kChosenFileMax) return false;
  // filterIndex is 1-based, so 0, a negative value (which the cast turns into a huge size) or an
  // index past the filters gives no extension.
  const std::size_t chosen = static_cast<std::size_t>(choice->filterIndex);
  const std::string_view extension =
      chosen >= 1 && chosen <= request.filters.size() ? ExtensionOf(request.filters[chosen - 1].pattern) : "";
  filterIndex = choice->filterIndex;
  path = WithExtension(std::move(choice->path), extension);
  return true;
}

compat::FileChooserRequest RequestFor(compat::WindowHandle owner, std::string_view title,
                                      const std::vector<compat::FileFilter>& filters, std::string_view path,
                                      int filterIndex) {
  compat::FileChooserRequest request;
  request.owner = owner;
  request.title = title;
  request.filters = filters;
  request.filterIndex = filterIndex;
  request.initialDirectory = DirectoryOf(path);
  request.initialName = FileNameOf(path);
  return request;
}

// The last path the Save chooser handed back, for the whole module.
struct LastSavePath {
  std::mutex mutex;
  std::string path;
};

LastSavePath& LastSave() {
  static LastSavePath last;
  return last;
}

}  // namespace

std::vector<compat::FileFilter> FiltersOf(std::string_view text, char separator) {
  std::vector<compat::FileFilter> filters;
  // Each round takes one description and one pattern, and the loop stops at the first missing
  // separator, dropping an unpaired trailing part.
  for (;;) {
    const std::size_t descriptionEnd = text.find(separator);
    if (descriptionEnd == std::string_view::npos) break;
    const std::size_t patternEnd = text.find(separator, descriptionEnd + 1);
    if (patternEnd == std::string_view::npos) break;
    filters.push_back({std::string(text.substr(0, descriptionEnd)),
                       std::string(text.substr(descriptionEnd + 1, patternEnd - descriptionEnd - 1))});
    text.remove_prefix(patternEnd + 1);
  }
  return filters;
}

bool SelectFileName(compat::WindowHandle owner, std::string_view title, const std::vector<compat::FileFilter>& filters,
                    std::string& path, int& filterIndex) {
  return Choose(RequestFor(owner, title, filters, path, filterIndex), path, filterIndex);
}

bool SelectSaveFileName(compat::WindowHandle owner, std::string_view title,
                        const std::vector<compat::FileFilter>& filters, std::string& path, int& filterIndex,
                        std::string_view baseDirectory) {
  compat::FileChooserRequest request = RequestFor(owner, title, filters, path, filterIndex);
  request.save = true;
  LastSavePath& last = LastSave();
  {
    std::lock_guard lock(last.mutex);
    // Before any save, last.path is empty, so DirectoryOf and then MakeAbsolutePath give empty
    // texts and the chooser starts in baseDirectory; after "keys/request.p10" it starts in
    // "<base>/keys".
    const std::string lastDirectory = MakeAbsolutePath(DirectoryOf(last.path), baseDirectory);
    request.initialDirectory = lastDirectory.empty() ? std::string(baseDirectory) : lastDirectory;
  }
  if (!Choose(std::move(request), path, filterIndex)) return false;
  std::lock_guard lock(last.mutex);
  last.path = path;
  return true;
}

bool BrowseForFolder(compat::WindowHandle owner, std::string_view title, std::string& path) {
  compat::FolderChooserRequest request{owner, std::string(title), path};
  if (std::optional<std::string> folder = compat::ChooseFolder(request)) {
    // An overlong folder clears path, so the result is false even when a start path was given.
    path = folder->size() <= kChosenFolderMax ? std::move(*folder) : std::string();
  }
  return !path.empty();
}

}  // namespace winsupport
