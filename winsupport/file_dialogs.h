// The file and folder choosers of the two libraries. Paths are Windows-1251 texts.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "compat/file_chooser.h"

namespace winsupport {

// The longest file name a chooser hands back (a 512-byte buffer), and the
// longest folder (MAX_PATH less its terminator).
inline constexpr std::size_t kChosenFileMax = 511;
inline constexpr std::size_t kChosenFolderMax = 259;

// The filters of a text of descriptions and patterns, each followed by the
// separator ("*.cer - certificate files|*.cer|*.* - all files|*.*|"); an
// unpaired description at the end is dropped.
std::vector<compat::FileFilter> FiltersOf(std::string_view text, char separator);

// The dispatcher's chooser, an Open chooser, starting with path's file name in
// path's folder. On a choice: path is the chosen name, given the extension of
// the chosen filter's pattern when it has none ("prov" and "prov." become
// "prov.dll" with "*.dll"; "*.*" adds nothing), filterIndex the chosen filter;
// true. False, with both unchanged, when cancelled or when the chosen name is
// longer than kChosenFileMax.
bool SelectFileName(compat::WindowHandle owner, std::string_view title, const std::vector<compat::FileFilter>& filters,
                    std::string& path, int& filterIndex);

// The provider's chooser, a Save chooser, as SelectFileName, but starting in the
// folder of the last path it handed back, made absolute against baseDirectory
// (in baseDirectory itself the first time), and remembering the path it hands back.
bool SelectSaveFileName(compat::WindowHandle owner, std::string_view title,
                        const std::vector<compat::FileFilter>& filters, std::string& path, int& filterIndex,
                        std::string_view baseDirectory);

// The folder chooser, starting in path. A chosen folder replaces path (an empty
// path when it is longer than kChosenFolderMax); true when path is not empty
// afterwards, so a cancelled chooser over a given path answers true and leaves it.
bool BrowseForFolder(compat::WindowHandle owner, std::string_view title, std::string& path);

}  // namespace winsupport
