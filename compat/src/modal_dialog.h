// A dialog while a host runs it: the state of its controls, the window its
// procedure works on, and the input the hosts hand in.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "compat/hosted_dialog.h"

namespace compat {

class ModalDialog final : public DialogWindow, public HostedDialog {
 public:
  // The template and the procedure must outlive the dialog.
  ModalDialog(const DialogTemplate& dialog, DialogProcedure& procedure);
  // Texts typed into the dialog may be passwords.
  ~ModalDialog() override;
  ModalDialog(const ModalDialog&) = delete;
  ModalDialog& operator=(const ModalDialog&) = delete;

  // DialogWindow: what the procedure does.
  WindowHandle Handle() override;
  void EndDialog(std::intptr_t result) override;
  void SetCaption(std::string_view text) override;
  std::vector<int> ControlIds() const override;
  unsigned Style(int controlId) const override;
  bool SetControlText(int controlId, std::string_view text) override;
  std::string ControlText(int controlId) const override;
  bool SetPasswordMode(int controlId) override;
  bool EnableControl(int controlId, bool enable) override;
  bool IsControlEnabled(int controlId) const override;
  bool SetFocus(int controlId) override;
  int FocusedControl() const override;
  bool CheckButton(int controlId, bool checked) override;
  bool IsButtonChecked(int controlId) const override;
  int ListAddString(int listId, std::string_view text) override;
  bool ListClear(int listId) override;
  int ListCount(int listId) const override;
  std::string ListItemText(int listId, int index) const override;
  bool ListSetSelection(int listId, int index) override;
  int ListSelection(int listId) const override;
  bool ListSetItemData(int listId, int index, std::intptr_t data) override;
  std::intptr_t ListItemData(int listId, int index) const override;
  bool ListSetHorizontalExtent(int listId, int pixels) override;
  int ListHorizontalExtent(int listId) const override;
  int TextWidth(int controlId, std::string_view text) const override;
  void SetDialogFont(const DialogFont& font) override;
  bool SetControlFont(int controlId, const DialogFont& font) override;
  void CenterOnScreen() override;
  void MoveBy(int dx, int dy) override;

  // HostedDialog: what the host shows and hands in.
  const DialogTemplate& Template() const override { return template_; }
  std::string Caption() const override { return caption_; }
  DialogFont Font() const override { return font_; }
  DialogPlacement Placement() const override { return placement_; }
  const ControlState& Control(int index) const override { return states_.at(static_cast<std::size_t>(index)); }
  int FocusIndex() const override { return focus_; }
  void Attach(DialogView* view) override { view_ = view; }
  bool Start() override;
  bool Ended() const override { return ended_; }
  void Type(int index, std::string_view text) override;
  void Select(int index, int item) override;
  void DoubleClick(int index, int item) override;
  void Click(int index) override;
  void MoveFocus(int index) override;
  void Close() override;

  // The steps of the scripted and terminal hosts. A command as Enter or a
  // shortcut sends it, whether or not the dialog has its button; the word
  // names it in the transcript.
  void SendCommand(int command, std::string_view word);
  // Text put into the first edit without a notification, as "ok <text>" of a script does.
  void FillFirstEdit(std::string_view text);
  // Ends a dialog the user stopped acting on: kIdCancel to a started dialog
  // (unless that was the last command sent), and the result 0 if the
  // procedure still leaves it open.
  void Finish();

  int id() const { return template_.id; }
  // What the procedure ended the dialog with; 0 while it runs.
  std::intptr_t result() const { return result_; }
  // The index of the first control of the id; kNoItem when there is none.
  int IndexOf(int controlId) const;
  // The texts of the controls of those kinds in template order, joined by separator.
  std::string TextsOf(std::initializer_list<ControlKind> kinds, std::string_view separator) const;
  // The first edit that takes typing; kNoItem when there is none.
  int FirstEdit() const;
  // The user's actions in order ("ok", "select 1002 0" ...), joined by ", "; "none" for none.
  std::string ActionWords() const;

 private:
  ControlKind KindAt(int index) const { return template_.controls[static_cast<std::size_t>(index)].kind; }
  ControlState* StateOf(int controlId);
  const ControlState* StateOf(int controlId) const;
  ControlState* ListOf(int listId);
  const ControlState* ListOf(int listId) const;
  bool TakesInput(int index) const;
  bool TakesFocus(int index) const;
  // The next control after index (wrapping) that takes the focus; kNoItem when none does.
  int NextFocusable(int index) const;
  void CheckInGroup(int index);
  void SendToProcedure(int command, int notification);
  void Record(std::string word) { actions_.push_back(std::move(word)); }
  void Changed(int index);

  const DialogTemplate& template_;
  DialogProcedure& procedure_;
  std::string caption_;
  DialogFont font_;
  DialogPlacement placement_;
  std::vector<ControlState> states_;
  int focus_ = kNoItem;
  DialogView* view_ = nullptr;
  bool started_ = false;
  bool ended_ = false;
  std::intptr_t result_ = 0;
  int lastCommand_ = 0;
  std::vector<std::string> actions_;
};

}  // namespace compat
