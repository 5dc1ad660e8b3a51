// The dialog model as procedures see it, driven host-independently by
// scripted steps: lists, edits, radio buttons and check boxes, enabled states
// and the focus, and the notifications each step sends.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "compat/dialog_host.h"
#include "compat/text1251.h"
#include "scripted_dialogs.h"

namespace {

using compat::ControlKind;

constexpr int kList = 1002;
constexpr int kPlainList = 1003;
constexpr int kName = 1009;
constexpr int kDescription = 1008;
constexpr int kConfigure = 1005;
constexpr int kJaCarta = 1018;
constexpr int kEToken = 1019;
constexpr int kStandard = 1020;
constexpr int kManualRadio = 1030;
constexpr int kCheck = 1040;

const compat::DialogTemplate kDialog{
    1000,
    compat::kLanguageEnglish,
    "Providers",
    {0, 0, 300, 180},
    {
        {-1, ControlKind::kGroupBox, "Providers", {7, 7, 200, 100}},
        {kList,
         ControlKind::kListBox,
         "",
         {14, 17, 186, 80},
         compat::kStyleSort | compat::kStyleNotify | compat::kStyleHorizontalScroll},
        {kPlainList, ControlKind::kListBox, "", {14, 110, 186, 30}},
        {kName, ControlKind::kEdit, "", {14, 145, 100, 12}},
        {kDescription, ControlKind::kEdit, "read only", {120, 145, 80, 12}, compat::kStyleReadOnly},
        {kJaCarta, ControlKind::kRadioButton, "JaCarta", {210, 17, 80, 10}, compat::kStyleGroup | compat::kStyleAuto},
        {kEToken, ControlKind::kRadioButton, "eToken", {210, 29, 80, 10}, compat::kStyleAuto},
        {kStandard, ControlKind::kRadioButton, "Standard", {210, 41, 80, 10}, compat::kStyleAuto},
        {kManualRadio, ControlKind::kRadioButton, "Manual", {210, 53, 80, 10}, compat::kStyleGroup},
        {kCheck, ControlKind::kCheckBox, "Check", {210, 65, 80, 10}, compat::kStyleAuto},
        {1, ControlKind::kDefaultButton, "&Select", {210, 100, 50, 14}},
        {kConfigure, ControlKind::kButton, "&Configure", {210, 120, 50, 14}, compat::kStyleDisabled},
        {2, ControlKind::kButton, "&Close", {210, 140, 50, 14}},
    }};

// Fills the list on init (unsorted input, each item's data its input order)
// and records every command with its notification. OK ends the dialog with the
// selected item's data, and remembers the states the dialog was left in.
class RecordingProcedure : public compat::DialogProcedure {
 public:
  void OnInitDialog(compat::DialogWindow& dialog) override {
    const char* names[] = {"charlie", "Alpha", "bravo"};
    for (std::intptr_t i = 0; i < 3; ++i) {
      dialog.ListSetItemData(kList, dialog.ListAddString(kList, names[i]), 100 + i);
    }
    dialog.ListAddString(kPlainList, "one");
    dialog.CheckButton(kStandard, true);
  }

  void OnCommand(compat::DialogWindow& dialog, int controlId, int notification) override {
    events.push_back(std::to_string(controlId) + "/" + std::to_string(notification));
    if (controlId == 1) {
      name = dialog.ControlText(kName);
      description = dialog.ControlText(kDescription);
      for (int radio : {kJaCarta, kEToken, kStandard, kManualRadio, kCheck}) {
        if (dialog.IsButtonChecked(radio)) checked.push_back(radio);
      }
      const int selected = dialog.ListSelection(kList);
      dialog.EndDialog(selected == compat::kNoItem ? 1 : dialog.ListItemData(kList, selected));
    } else if (controlId == kList && notification == compat::kListDoubleClick) {
      dialog.EndDialog(dialog.ListItemData(kList, dialog.ListSelection(kList)));
    } else if (controlId == 2) {
      dialog.EndDialog(0);
    }
  }

  std::vector<std::string> events;
  std::string name;
  std::string description;
  std::vector<int> checked;
};

TEST(DialogModel, ScriptedStepsReachTheProcedureAsTheUsersInputWould) {
  struct Case {
    std::vector<std::string_view> steps;
    std::intptr_t result;
    std::vector<std::string> events;
  };
  const Case cases[] = {
      // Sorted without regard to case: Alpha (101), bravo (102), charlie (100).
      {{"select 1002 2", "click 1"}, 100, {"1002/1", "1/0"}},
      {{"select 1002 0", "ok"}, 101, {"1002/1", "1/0"}},
      {{"double-click 1002 1"}, 102, {"1002/2"}},
      {{"select 1002 -1", "click 1"}, 1, {"1002/1", "1/0"}},
      // A list without LBS_NOTIFY tells nothing; an item past the end selects nothing.
      {{"select 1003 0", "select 1002 7", "click 1"}, 1, {"1/0"}},
      // Disabled, read-only and missing controls take no input.
      {{"click 1005", "type 1008 x", "click 4711", "click 1"}, 1, {"1/0"}},
      {{"close"}, 0, {"2/0"}},
      // The user stops acting: the dialog is closed.
      {{"select 1002 0"}, 0, {"1002/1", "2/0"}},
      {{"select 1002 0", "press 1", "click 1"}, 0, {"1002/1", "2/0"}},
  };
  for (const Case& c : cases) {
    testsupport::ScriptedDialogs dialogs;
    for (std::string_view step : c.steps) dialogs.Queue({step});
    RecordingProcedure procedure;
    const std::string label = testing::PrintToString(c.steps);
    EXPECT_EQ(compat::RunDialog(kDialog, procedure, nullptr), c.result) << label;
    EXPECT_EQ(procedure.events, c.events) << label;
  }
}

TEST(DialogModel, TypingReplacesTheEditsTextAndSendsAChange) {
  testsupport::ScriptedDialogs dialogs;
  dialogs.Queue({"type 1009 first", "type 1009 Имя раздела", "type 1008 ignored", "click 1"});
  RecordingProcedure procedure;
  EXPECT_EQ(compat::RunDialog(kDialog, procedure, nullptr), 1);
  EXPECT_EQ(procedure.name, compat::Utf8ToCp1251("Имя раздела"));
  EXPECT_EQ(procedure.description, "read only");
  EXPECT_EQ(procedure.events, (std::vector<std::string>{"1009/768", "1009/768", "1/0"}));
}

TEST(DialogModel, AutoRadioButtonsCheckOneOfTheirGroupAndOthersWaitForTheProcedure) {
  struct Case {
    std::vector<std::string_view> clicks;
    std::vector<int> checked;
  };
  const Case cases[] = {
      {{}, {kStandard}},
      {{"click 1018"}, {kJaCarta}},
      {{"click 1018", "click 1019"}, {kEToken}},
      // A radio button without BS_AUTORADIOBUTTON, of a group of its own, stays as the procedure left it.
      {{"click 1030"}, {kStandard}},
      {{"click 1040"}, {kStandard, kCheck}},
      {{"click 1040", "click 1040"}, {kStandard}},
  };
  for (const Case& c : cases) {
    testsupport::ScriptedDialogs dialogs;
    for (std::string_view click : c.clicks) dialogs.Queue({click});
    dialogs.Queue({"click 1"});
    RecordingProcedure procedure;
    compat::RunDialog(kDialog, procedure, nullptr);
    EXPECT_EQ(procedure.checked, c.checked) << testing::PrintToString(c.clicks);
  }
}

// Works the list operations of a procedure and records what they answered.
class ListProcedure : public compat::DialogProcedure {
 public:
  void OnInitDialog(compat::DialogWindow& dialog) override {
    dialog.ListAddString(kList, "m");
    dialog.ListSetItemData(kList, 0, 7);
    dialog.ListSetSelection(kList, 0);
    answers.push_back(dialog.ListAddString(kList, "A"));  // before the selected item
    answers.push_back(dialog.ListSelection(kList));       // the same item stays selected
    answers.push_back(static_cast<int>(dialog.ListItemData(kList, 1)));
    answers.push_back(dialog.ListAddString(kPlainList, "z"));
    answers.push_back(dialog.ListAddString(kPlainList, "a"));  // unsorted: at the end
    answers.push_back(dialog.ListSetSelection(kList, 5) ? 1 : 0);
    answers.push_back(dialog.ListSelection(kList));  // an index out of range clears it
    answers.push_back(static_cast<int>(dialog.ListItemData(kList, 9)));
    answers.push_back(dialog.ListAddString(kName, "not a list"));
    answers.push_back(dialog.ListCount(kList));
    dialog.ListClear(kList);
    answers.push_back(dialog.ListCount(kList));
    answers.push_back(dialog.ListSelection(kList));
    dialog.EndDialog(1);
  }
  void OnCommand(compat::DialogWindow&, int, int) override {}

  std::vector<int> answers;
};

TEST(DialogModel, ListsKeepSortedItemsTheirDataAndTheSelectedItem) {
  testsupport::ScriptedDialogs dialogs;
  ListProcedure procedure;
  EXPECT_EQ(compat::RunDialog(kDialog, procedure, nullptr), 1);
  EXPECT_EQ(procedure.answers, (std::vector<int>{0, 1, 7, 0, 1, 0, compat::kNoItem, compat::kNoItem, compat::kNoItem, 2,
                                                 0, compat::kNoItem}));
}

// Disables controls as its commands say and records where the focus is.
class FocusProcedure : public compat::DialogProcedure {
 public:
  void OnInitDialog(compat::DialogWindow& dialog) override {
    focus.push_back(dialog.FocusedControl());  // the first control that takes it
    dialog.SetFocus(1);
    dialog.EnableControl(1, false);
    focus.push_back(dialog.FocusedControl());  // the next enabled one, skipping disabled Configure
    dialog.EnableControl(kConfigure, true);
    dialog.SetFocus(2);
    dialog.EnableControl(2, false);
    focus.push_back(dialog.FocusedControl());  // wrapped round to the first
    enabled = dialog.IsControlEnabled(kConfigure) && !dialog.IsControlEnabled(1) &&
              (dialog.Style(2) & compat::kStyleDisabled) != 0;
    dialog.EndDialog(1);
  }
  void OnCommand(compat::DialogWindow&, int, int) override {}

  std::vector<int> focus;
  bool enabled = false;
};

TEST(DialogModel, DisablingTheFocusedControlMovesTheFocusToTheNextThatTakesIt) {
  testsupport::ScriptedDialogs dialogs;
  FocusProcedure procedure;
  compat::RunDialog(kDialog, procedure, nullptr);
  EXPECT_EQ(procedure.focus, (std::vector<int>{kList, 2, kList}));
  EXPECT_TRUE(procedure.enabled);
}

TEST(DialogModel, TheTranscriptNamesEveryStepButNotWhatWasTyped) {
  testsupport::ScriptedDialogs dialogs;
  dialogs.Queue({"type 1009 s3cret", "select 1002 1", "click 1018", "click 1"});
  RecordingProcedure procedure;
  EXPECT_EQ(compat::RunDialog(kDialog, procedure, nullptr), 102);
  const auto shown = dialogs.Transcript();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].action, "type 1009, select 1002 1, click 1018, click 1");
  EXPECT_EQ(shown[0].result, "102");
  EXPECT_EQ(shown[0].buttons, "&Select | &Configure | &Close");
  EXPECT_EQ(dialogs.TranscriptText().find("s3cret"), std::string::npos);
}

// Ends with 11 on OK.
class InnerProcedure : public compat::DialogProcedure {
 public:
  void OnInitDialog(compat::DialogWindow&) override {}
  void OnCommand(compat::DialogWindow& dialog, int controlId, int) override {
    if (controlId == 1) dialog.EndDialog(11);
  }
};

// Opens the inner dialog, owned by itself, from Configure; ends with 10 on OK.
class OuterProcedure : public compat::DialogProcedure {
 public:
  void OnInitDialog(compat::DialogWindow& dialog) override { dialog.EnableControl(kConfigure, true); }
  void OnCommand(compat::DialogWindow& dialog, int controlId, int) override {
    if (controlId == kConfigure) answers.push_back(compat::RunDialog(kDialog, inner_, dialog.Handle()));
    if (controlId == 1) dialog.EndDialog(10);
  }
  std::vector<std::intptr_t> answers;

 private:
  InnerProcedure inner_;
};

TEST(DialogModel, ADialogOpenedFromACommandTakesTheNextStepsAndTheOuterGoesOn) {
  testsupport::ScriptedDialogs dialogs;
  dialogs.Queue({"click 1005", "click 1", "click 1"});
  OuterProcedure procedure;
  EXPECT_EQ(compat::RunDialog(kDialog, procedure, nullptr), 10);
  EXPECT_EQ(procedure.answers, std::vector<std::intptr_t>{11});
  const auto shown = dialogs.Transcript();
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(shown[0].action, "click 1");  // the nested one ends first
  EXPECT_EQ(shown[1].action, "click 1005, click 1");
}

}  // namespace
