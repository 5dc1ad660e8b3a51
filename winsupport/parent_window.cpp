#include "winsupport/parent_window.h"

#include <atomic>

namespace winsupport {
namespace {

// Set while the module is configured, read by whichever thread shows a dialog.
std::atomic<compat::WindowHandle> parentWindow{nullptr};

}  // namespace

void SetParentWindow(compat::WindowHandle window) { parentWindow.store(window); }

compat::WindowHandle ParentWindow() { return parentWindow.load(); }

}  // namespace winsupport
