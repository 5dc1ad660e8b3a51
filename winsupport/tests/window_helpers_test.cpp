// The window helpers on a running dialog: the list's horizontal extent, the
// dialog font and the password edit's exception, centring and disabling.
#include "winsupport/window_helpers.h"

#include <gtest/gtest.h>

#include "compat/hosted_dialog.h"
#include "scripted_dialogs.h"

namespace {

using compat::ControlKind;

// Ids of kDialog's controls; kPassword is the second edit, which the font test puts into password
// mode.
constexpr int kList = 1002;
constexpr int kEdit = 2001;
constexpr int kPassword = 102;

// Only the list carries kStyleHorizontalScroll, so the extent set by FitListBoxExtent is the one
// it can scroll across.
const compat::DialogTemplate kDialog{
    2018,
    compat::kLanguageEnglish,
    "Settings",
    {0, 0, 200, 120},
    {{-1, ControlKind::kStatic, "Label", {7, 7, 100, 8}},
     {kList, ControlKind::kListBox, "", {7, 17, 100, 50}, compat::kStyleHorizontalScroll},
     {kEdit, ControlKind::kEdit, "", {7, 70, 100, 12}},
     {kPassword, ControlKind::kEdit, "", {7, 85, 100, 12}},
     {1, ControlKind::kDefaultButton, "OK", {120, 100, 50, 14}}}};

// Runs body on the dialog as its init and ends it.
template <class Body>
void OnDialog(Body body) {
  // Runs the body as the dialog's init and ends the dialog at once with 1, so RunDialog returns
  // without any user action. Commands are ignored.
  class Procedure : public compat::DialogProcedure {
   public:
    explicit Procedure(Body& b) : body_(b) {}
    void OnInitDialog(compat::DialogWindow& dialog) override {
      body_(dialog);
      dialog.EndDialog(1);
    }
    void OnCommand(compat::DialogWindow&, int, int) override {}

   private:
    // A reference to the caller's body, valid while RunDialog runs inside OnDialog.
    Body& body_;
  } procedure(body);
  testsupport::ScriptedDialogs dialogs;
  compat::RunDialog(kDialog, procedure, nullptr);
}

TEST(WindowHelpers, TheListScrollsOverItsWidestItem) {
  OnDialog([](compat::DialogWindow& dialog) {
    winsupport::FitListBoxExtent(dialog, kList);
    // With no items the widest width is 0, so the extent is 0 + 2.
    EXPECT_EQ(dialog.ListHorizontalExtent(kList), 2);  // empty
    dialog.ListAddString(kList, "short");
    dialog.ListAddString(kList, "Section [SignalComMessageAndSSLPro]");
    dialog.ListAddString(kList, "mid length");
    winsupport::FitListBoxExtent(dialog, kList);
    // The widest item sets the extent: its text width plus 2, and more than the middle item's
    // width plus 2.
    EXPECT_EQ(dialog.ListHorizontalExtent(kList), dialog.TextWidth(kList, "Section [SignalComMessageAndSSLPro]") + 2);
    EXPECT_GT(dialog.ListHorizontalExtent(kList), dialog.TextWidth(kList, "mid length") + 2);
  });
}

TEST(WindowHelpers, TheDialogFontReachesEveryControlButPasswordEdits) {
  OnDialog([](compat::DialogWindow& dialog) {
    // Password mode is set first, so SetDialogFont finds the password style on kPassword.
    dialog.SetPasswordMode(kPassword);
    // A null font returns at once, so the font checks below see only the second call.
    winsupport::SetDialogFont(dialog, nullptr);  // nothing to set
    const compat::DialogFont font{"DejaVu Sans", 10};
    winsupport::SetDialogFont(dialog, &font);
    auto& hosted = dynamic_cast<compat::HostedDialog&>(dialog);
    // The dialog and the other controls get the given font, while the password edit keeps
    // kDefaultGuiFont.
    EXPECT_EQ(hosted.Font(), font);
    EXPECT_EQ(hosted.Control(2).font, font);
    EXPECT_EQ(hosted.Control(1).font, font);
    EXPECT_EQ(hosted.Control(3).font, compat::kDefaultGuiFont);
  });
}

TEST(WindowHelpers, CentringAndDisablingChangeTheDialogsState) {
  OnDialog([](compat::DialogWindow& dialog) {
    auto& hosted = dynamic_cast<compat::HostedDialog&>(dialog);
    // After the move the placement is not centred and sits at 30,30; CenterWindow then marks it as
    // centred.
    dialog.MoveBy(30, 30);
    EXPECT_EQ(hosted.Placement(), (compat::DialogPlacement{false, 30, 30}));
    winsupport::CenterWindow(dialog);
    EXPECT_TRUE(hosted.Placement().centered);
    dialog.SetFocus(kEdit);
    // Disabling the focused kEdit moves the focus to kPassword, the control after it in the
    // template.
    winsupport::EnableDialogItem(dialog, kEdit, false);
    EXPECT_FALSE(dialog.IsControlEnabled(kEdit));
    EXPECT_EQ(dialog.FocusedControl(), kPassword);
    winsupport::EnableDialogItem(dialog, kEdit, true);
    EXPECT_TRUE(dialog.IsControlEnabled(kEdit));
  });
}

}  // namespace
