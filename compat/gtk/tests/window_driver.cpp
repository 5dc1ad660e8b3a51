#include "window_driver.h"

#include <gtest/gtest.h>

namespace gtktest {
namespace {

constexpr guint kPollMilliseconds = 20;
// The mark of a window handed to a step already.
constexpr const char* kDrivenMark = "gtktest-driven";

bool StandsOnScreen(GtkWindow* window) {
  return gtk_window_get_window_type(window) == GTK_WINDOW_TOPLEVEL && gtk_widget_get_mapped(GTK_WIDGET(window)) &&
         gtk_widget_get_allocated_width(GTK_WIDGET(window)) > 1;
}

}  // namespace

WindowDriver::WindowDriver(std::vector<Step> steps, std::chrono::seconds timeout)
    : steps_(std::move(steps)),
      deadline_(std::chrono::steady_clock::now() + timeout),
      source_(g_timeout_add(kPollMilliseconds, Poll, this)) {}

WindowDriver::~WindowDriver() {
  g_source_remove(source_);
  EXPECT_EQ(next_, steps_.size()) << "windows expected but not shown";
}

gboolean WindowDriver::Poll(gpointer data) {
  auto* driver = static_cast<WindowDriver*>(data);
  if (std::chrono::steady_clock::now() > driver->deadline_) {
    if (!driver->timedOut_) ADD_FAILURE() << "a window was still open when the time was up";
    driver->timedOut_ = true;
    driver->CloseAll();
    return G_SOURCE_CONTINUE;
  }
  if (driver->next_ == driver->steps_.size()) return G_SOURCE_CONTINUE;
  GtkWindow* window = driver->NewWindow();
  if (window == nullptr) return G_SOURCE_CONTINUE;
  g_object_set_data(G_OBJECT(window), kDrivenMark, driver);
  // A state that changes shows at once, not at the end of a transition, so that screenshots show it.
  g_object_set(gtk_settings_get_default(), "gtk-enable-animations", FALSE, nullptr);
  // The step runs from a source of its own: a window it opens gets its modal
  // loop, in which this source goes on polling for the next step.
  g_idle_add(RunStep, new Pending{driver, driver->next_++, window});
  return G_SOURCE_CONTINUE;
}

gboolean WindowDriver::RunStep(gpointer data) {
  std::unique_ptr<Pending> pending(static_cast<Pending*>(data));
  pending->driver->steps_[pending->step](pending->window);
  return G_SOURCE_REMOVE;
}

GtkWindow* WindowDriver::NewWindow() const {
  GList* windows = gtk_window_list_toplevels();
  GtkWindow* found = nullptr;
  for (GList* item = windows; item != nullptr && found == nullptr; item = item->next) {
    auto* window = static_cast<GtkWindow*>(item->data);
    if (StandsOnScreen(window) && g_object_get_data(G_OBJECT(window), kDrivenMark) == nullptr) found = window;
  }
  g_list_free(windows);
  return found;
}

void WindowDriver::CloseAll() {
  GList* windows = gtk_window_list_toplevels();
  for (GList* item = windows; item != nullptr; item = item->next) {
    auto* window = static_cast<GtkWindow*>(item->data);
    if (StandsOnScreen(window)) gtk_window_close(window);
  }
  g_list_free(windows);
}

bool WaitUntil(const std::function<bool()>& condition, std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (!condition()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    if (!g_main_context_iteration(nullptr, FALSE)) g_usleep(5000);
  }
  return true;
}

}  // namespace gtktest
