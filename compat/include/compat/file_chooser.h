// File and folder choosers: what stands in for GetOpenFileNameA,
// GetSaveFileNameA and SHBrowseForFolderA, shown through the dialog host.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "compat/dialog_host.h"

namespace compat {

// One line of a chooser's filter: "*.cer - certificate files" and "*.cer".
// A pattern may list several, separated by ';' ("*.cer;*.pem").
struct FileFilter {
  std::string description;  // Windows-1251
  std::string pattern;

  bool operator==(const FileFilter&) const = default;
};

struct FileChooserRequest {
  WindowHandle owner = nullptr;
  std::string title;  // Windows-1251
  std::vector<FileFilter> filters;
  int filterIndex = 1;           // 1-based, as nFilterIndex
  std::string initialDirectory;  // empty: the host's choice
  std::string initialName;       // the file name shown at first
  bool save = false;             // a Save chooser: the file need not exist
};

struct FileChoice {
  std::string path;     // Windows-1251, as the user chose it
  int filterIndex = 1;  // the filter the user left selected
};

// The user's choice; nothing when the chooser was cancelled or nobody could answer.
std::optional<FileChoice> ChooseFile(const FileChooserRequest& request);

struct FolderChooserRequest {
  WindowHandle owner = nullptr;
  std::string title;  // Windows-1251
  std::string initialFolder;
};

std::optional<std::string> ChooseFolder(const FolderChooserRequest& request);

}  // namespace compat
