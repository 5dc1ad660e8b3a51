// Plays the user's part on the windows that the code under test shows: each
// step gets the next window that appears (a dialog, a message box, a
// chooser), from within that window's modal loop, once it stands on the
// screen. A step may act so that another window opens inside it (a click that
// shows a box): the following step gets that one meanwhile.
#pragma once

#include <gtk/gtk.h>

#include <chrono>
#include <functional>
#include <vector>

namespace gtktest {

class WindowDriver {
 public:
  using Step = std::function<void(GtkWindow*)>;

  // When the time is up every window still open is closed, and the test fails,
  // so that a dialog nobody answers never hangs the test.
  explicit WindowDriver(std::vector<Step> steps, std::chrono::seconds timeout = std::chrono::seconds(30));
  ~WindowDriver();
  WindowDriver(const WindowDriver&) = delete;
  WindowDriver& operator=(const WindowDriver&) = delete;

  // How many windows were handed to a step.
  std::size_t StepsTaken() const { return next_; }

 private:
  struct Pending {
    WindowDriver* driver;
    std::size_t step;
    GtkWindow* window;
  };

  static gboolean Poll(gpointer driver);
  static gboolean RunStep(gpointer pending);
  GtkWindow* NewWindow() const;
  void CloseAll();

  std::vector<Step> steps_;
  std::chrono::steady_clock::time_point deadline_;
  std::size_t next_ = 0;
  bool timedOut_ = false;
  guint source_;
};

// Runs the main loop until the condition holds, at most for the time given;
// whether it holds.
bool WaitUntil(const std::function<bool()>& condition, std::chrono::milliseconds timeout = std::chrono::seconds(10));

}  // namespace gtktest
