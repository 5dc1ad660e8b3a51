#include "winsupport/own_module.h"

#include "compat/module.h"
#include "winsupport/path_helpers.h"

namespace winsupport {
namespace {

std::string& RecordedFileName() {
  static std::string fileName;
  return fileName;
}

}  // namespace

void AttachOwnModule() {
  // Any address inside this copy names the module that was linked with it.
  RecordedFileName() = TextOfFileSystemName(compat::ModulePathOf(reinterpret_cast<const void*>(&AttachOwnModule)));
}

const std::string& OwnModuleFileName() { return RecordedFileName(); }

}  // namespace winsupport
