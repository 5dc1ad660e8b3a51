// The module that holds this copy of the support library: its resources and
// its file. Each library that carries the support library defines
// OwnResources() once and calls AttachOwnModule() when it is attached.
#pragma once

#include <string>
#include <vector>

#include "compat/dialog_host.h"
#include "compat/resources.h"

namespace winsupport {

struct ModuleResources {
  // The languages of the module's version block: the only ones it can be switched to.
  std::vector<compat::LanguageId> languages;
  compat::TextTable messageTable;
  compat::TextTable stringTable;
  std::vector<compat::DialogTemplate> dialogs;
  // Whether the module's dialogs and message boxes may go through the control
  // library's hooks: the dispatcher's may, the provider's never.
  compat::ControlLibrary controlLibrary = compat::ControlLibrary::kIgnore;
};

// Defined by the library that carries this copy.
const ModuleResources& OwnResources();

// Records the own module's file; called once when the library is attached.
void AttachOwnModule();

// The own module's absolute file name as Windows-1251 text (GetModuleFileNameA).
const std::string& OwnModuleFileName();

}  // namespace winsupport
