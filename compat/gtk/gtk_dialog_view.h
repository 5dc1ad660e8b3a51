// A dialog of a template shown as a GTK window: its controls laid out from
// their dialog units in the template font, run modally over the owner. The
// dialog's state and rules live in the HostedDialog; this view shows them and
// hands the user's input in.
#pragma once

#include <gtk/gtk.h>

#include <memory>
#include <string>
#include <vector>

#include "compat/hosted_dialog.h"
#include "control_widgets.h"
#include "gobject_ptr.h"

namespace gtkhost {

class GtkDialogView final : public compat::DialogView {
 public:
  // parent: one of this library's windows, or null.
  GtkDialogView(compat::HostedDialog& dialog, GtkWindow* parent);
  ~GtkDialogView() override;
  GtkDialogView(const GtkDialogView&) = delete;
  GtkDialogView& operator=(const GtkDialogView&) = delete;

  // Starts the dialog and shows it until it ends; shows nothing when its
  // procedure ends it in its init.
  void Run();

  void ControlChanged(int index) override;
  void FocusChanged(int index) override;
  void DialogChanged() override;
  void DialogEnded() override;
  int TextWidth(int index, std::string_view text) const override;
  compat::WindowHandle Handle() override { return window_; }

 private:
  // One control: its widgets and what its signals need.
  struct Slot {
    GtkDialogView* view;
    int index;
    ControlWidgets widgets;
    GObjectPtr<GtkCssProvider> font;
    std::string fontCss;  // what font holds now
  };

  void AddControl(int index);
  void ConnectSignals(Slot& slot, compat::ControlKind kind);
  void SetMnemonicTarget(int index);
  void ShowControl(int index);
  void ShowDialogItself();
  void Place();
  compat::DialogFont FontOf(int index) const;
  compat::ControlKind KindOf(int index) const;
  int DefaultButton() const;
  void MoveTabFocus(bool forward);
  bool TakesFocus(int index) const;
  int IndexOfFocus() const;
  // Input from the user, not from this view showing the dialog's state.
  bool FromUser() const { return !showing_; }

  static void OnEdited(GtkEditable* edit, gpointer slot);
  static void OnClicked(GtkButton* button, gpointer slot);
  static void OnSelected(GtkTreeSelection* selection, gpointer slot);
  static void OnActivated(GtkTreeView* list, GtkTreePath* path, GtkTreeViewColumn*, gpointer slot);
  static gboolean OnFocusIn(GtkWidget* widget, GdkEvent*, gpointer slot);
  static gboolean OnKey(GtkWidget* window, GdkEventKey* key, gpointer view);
  static gboolean OnDelete(GtkWidget* window, GdkEvent*, gpointer view);

  compat::HostedDialog& dialog_;
  GtkWindow* parent_;
  GtkWidget* window_;
  GtkWidget* layout_;
  compat::DialogBaseUnits units_;
  std::vector<std::unique_ptr<Slot>> slots_;
  GObjectPtr<GtkCssProvider> dialogFont_;
  std::string dialogFontCss_;
  GMainLoop* loop_ = nullptr;
  bool showing_ = false;
};

}  // namespace gtkhost
