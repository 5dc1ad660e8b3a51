// Every kind of control on the desktop host, in a template laid out like the
// provider list and the certificate installation: what the widgets show of
// the dialog's state, and what the user's clicks, selections and keys send to
// its procedure.
#include <gdk/gdkkeysyms.h>

#include <string>
#include <utility>
#include <vector>

#include "gtk_host_fixture.h"
#include "winsupport/window_helpers.h"

namespace gtktest {
namespace {

using compat::ControlKind;

// Ids the procedure and the driver share; the driver finds each control's widget by its id.
constexpr int kList = 1002;
constexpr int kJaCarta = 1018;
constexpr int kEToken = 1019;
constexpr int kStandard = 1020;
constexpr int kManual = 1030;
constexpr int kAtOnce = 1031;
constexpr int kApply = 1032;
constexpr int kDescription = 1007;

// kStyleGroup starts a radio group: the first three radio buttons form one and are automatic,
// while kManual starts its own group and is not automatic. kApply starts disabled, and the list
// sorts its items.
const compat::DialogTemplate kControls{
    950,
    compat::kLanguageEnglish,
    "Cryptographic providers",
    {0, 0, 330, 150},
    {{-1, ControlKind::kGroupBox, "Available crypto providers list", {7, 7, 200, 92}},
     {-1, ControlKind::kStatic, "&Providers:", {14, 19, 100, 8}},
     {kList,
      ControlKind::kListBox,
      "",
      {14, 29, 186, 62},
      compat::kStyleSort | compat::kStyleNotify | compat::kStyleHorizontalScroll},
     {-1, ControlKind::kGroupBox, "Select key pair storage:", {214, 7, 109, 66}},
     {kJaCarta, ControlKind::kRadioButton, "JaCarta", {220, 19, 100, 10}, compat::kStyleGroup | compat::kStyleAuto},
     {kEToken, ControlKind::kRadioButton, "eToken", {220, 31, 100, 10}, compat::kStyleAuto},
     {kStandard, ControlKind::kRadioButton, "Standard Key Storage", {220, 43, 100, 10}, compat::kStyleAuto},
     {kManual, ControlKind::kRadioButton, "&Manual", {220, 57, 100, 10}, compat::kStyleGroup},
     {kAtOnce, ControlKind::kCheckBox, "Apply at &once", {216, 80, 100, 10}, compat::kStyleAuto},
     {kApply, ControlKind::kButton, "A&pply", {216, 96, 50, 14}, compat::kStyleDisabled},
     {kDescription,
      ControlKind::kStatic,
      "Crypto provider description: signs and checks data, encrypts messages and runs the secure channel",
      {7, 106, 200, 26}},
     {compat::kIdOk, ControlKind::kDefaultButton, "&Select", {214, 128, 50, 14}},
     {compat::kIdCancel, ControlKind::kButton, "&Close", {273, 128, 50, 14}}}};

// Sorting shows these as 1, 0, 2. The second item is longer than the list is wide, so the fitted
// extent exceeds the list's width.
const std::vector<std::string> kItems = {
    "Bridge [SignalComMessageAndSSLPro]",
    "Archive [SignalComSSLPro] with a name much longer than the list is wide, to be scrolled",
    "Legacy [Ferrit32]",
};

class ControlsProcedure : public compat::DialogProcedure {
 public:
  // The extent is read back after fitting, so the test can compare it with the list's width and
  // its column.
  void OnInitDialog(compat::DialogWindow& dialog) override {
    for (const std::string& item : kItems) dialog.ListAddString(kList, item);
    winsupport::FitListBoxExtent(dialog, kList);
    extent = dialog.ListHorizontalExtent(kList);
    dialog.CheckButton(kStandard, true);
  }
  void OnCommand(compat::DialogWindow& dialog, int controlId, int notification) override {
    commands.emplace_back(controlId, notification);
    // Apply follows the check box on each of its clicks, so checking it enables Apply.
    if (controlId == kAtOnce) winsupport::EnableDialogItem(dialog, kApply, dialog.IsButtonChecked(kAtOnce));
    // The result carries the list's selection offset by 10, keeping it apart from Cancel's 0.
    if (controlId == compat::kIdOk) dialog.EndDialog(10 + dialog.ListSelection(kList));
    if (controlId == compat::kIdCancel) dialog.EndDialog(0);
  }

  int extent = 0;
  std::vector<std::pair<int, int>> commands;
};

bool IsActive(GtkWindow* window, int id) {
  return gtk_toggle_button_get_active(GTK_TOGGLE_BUTTON(ControlWidget(window, id, GTK_TYPE_TOGGLE_BUTTON)));
}

class Controls : public GtkHostTest {};

TEST_F(Controls, ShowTheDialogsStateAndSendTheUsersInputToItsProcedure) {
  ControlsProcedure procedure;
  WindowDriver driver({[&](GtkWindow* window) {
    // Base units recovered from the widgets' sizes; they stay 0 when the controls are not placed
    // from dialog units.
    const compat::DialogBaseUnits units = LaidOutUnits(window, kControls);
    EXPECT_GT(units.x, 0) << "the controls are not laid out from their dialog units";
    for (int id : {kJaCarta, kEToken, kStandard, kManual, kAtOnce, kApply, kDescription, 1, 2}) {
      EXPECT_FALSE(IsCut(ControlWidget(window, id))) << id;
    }
    auto* list = GTK_TREE_VIEW(ControlWidget(window, kList, GTK_TYPE_TREE_VIEW));
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(ListTexts(list), (std::vector<std::string>{kItems[1], kItems[0], kItems[2]}));  // sorted
    // The horizontal extent measured in the list's font is wider than the list, which scrolls over it.
    EXPECT_GT(procedure.extent, compat::DialogUnitsToPixels(kControls.controls[2].rect, units).width);
    // The column is fixed at the extent, so the tree view scrolls horizontally over the long item.
    EXPECT_EQ(gtk_tree_view_column_get_fixed_width(gtk_tree_view_get_column(list, 0)), procedure.extent);
    EXPECT_TRUE(IsActive(window, kStandard));
    EXPECT_FALSE(gtk_widget_get_sensitive(ControlWidget(window, kApply)));

    // Alt+P: Apply shares the letter but is still disabled, so the "&Providers:" label's mnemonic
    // moves focus to the list after it.
    SendKey(window, GDK_KEY_p, GDK_MOD1_MASK);  // the label's mnemonic focuses the list after it
    EXPECT_EQ(gtk_window_get_focus(window), GTK_WIDGET(list));
    // Selecting a row sends the first command, kListSelectionChange.
    SelectRow(list, 1);
    // Tab skips the group boxes and static texts, which take no focus.
    SendKey(window, GDK_KEY_Tab);  // in template order: the first radio button
    EXPECT_EQ(gtk_window_get_focus(window), ControlWidget(window, kJaCarta));

    // Clicking an automatic radio button checks it and unchecks the rest of its group, and it
    // sends one command, for the clicked button only.
    Click(ControlWidget(window, kEToken));
    EXPECT_TRUE(IsActive(window, kEToken));
    EXPECT_FALSE(IsActive(window, kStandard));
    Click(ControlWidget(window, kManual));  // not automatic: the procedure leaves it unchecked
    EXPECT_FALSE(IsActive(window, kManual));
    EXPECT_TRUE(IsActive(window, kEToken));
    // The automatic check box checks itself, and the procedure then enables Apply.
    Click(ControlWidget(window, kAtOnce));
    EXPECT_TRUE(IsActive(window, kAtOnce));
    EXPECT_TRUE(gtk_widget_get_sensitive(ControlWidget(window, kApply)));
    SaveScreenshot(window, "controls-en");

    GtkTreePath* first = gtk_tree_path_new_from_indices(0, -1);
    // Activating a row sends kListDoubleClick, as a double click would.
    gtk_tree_view_row_activated(list, first, gtk_tree_view_get_column(list, 0));
    gtk_tree_path_free(first);
    // Return on a radio button presses the default "&Select" button, so the procedure ends the
    // dialog with the list's selection.
    SendKey(window, GDK_KEY_Return);  // from a radio button: the default button
  }});
  EXPECT_EQ(compat::RunDialog(kControls, procedure, nullptr), 10);
  EXPECT_EQ(procedure.commands, (std::vector<std::pair<int, int>>{{kList, compat::kListSelectionChange},
                                                                  {kEToken, compat::kButtonClicked},
                                                                  {kManual, compat::kButtonClicked},
                                                                  {kAtOnce, compat::kButtonClicked},
                                                                  {kList, compat::kListDoubleClick},
                                                                  {compat::kIdOk, compat::kButtonClicked}}));
}

}  // namespace
}  // namespace gtktest
