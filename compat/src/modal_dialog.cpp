/*
 * Holds the live state of a dialog built from a template: one ControlState per template control,
 * indexed as the template is, plus the caption, font, placement, focus and result. The procedure
 * changes this state through the DialogWindow calls, which take control ids. A host hands in user
 * input through index-based calls, and each input checks that the control takes input, records an
 * action word and only then calls the procedure's OnCommand. An attached view is told of each
 * change; without a view, only the state changes. Start runs the procedure's init, and Finish
 * closes what is still open.
 */
#include "modal_dialog.h"

#include <algorithm>

#include "compat/text1251.h"
#include "user_input.h"

namespace compat {
namespace {

bool IsButtonKind(ControlKind kind) {
  return kind == ControlKind::kButton || kind == ControlKind::kDefaultButton || kind == ControlKind::kRadioButton ||
         kind == ControlKind::kCheckBox;
}

// Sorted lists order items case-insensitively through CP1251 upper case.
bool LessNoCase(std::string_view a, std::string_view b) { return ToUpperCp1251(a) < ToUpperCp1251(b); }

}  // namespace

ModalDialog::ModalDialog(const DialogTemplate& dialog, DialogProcedure& procedure)
    : template_(dialog), procedure_(procedure), caption_(Utf8ToCp1251(dialog.caption)), font_(dialog.font) {
  for (const DialogControl& control : dialog.controls) {
    ControlState state;
    state.text = Utf8ToCp1251(control.text);
    state.style = control.style;
    states_.push_back(std::move(state));
  }
  // As Windows does before WM_INITDIALOG: the first control that takes the focus has it.
  focus_ = NextFocusable(kNoItem);
}

ModalDialog::~ModalDialog() {
  // Every control's text is wiped, not only the edits'.
  for (ControlState& state : states_) WipeText(state.text);
}

// Without a view, this object itself serves as the handle.
WindowHandle ModalDialog::Handle() { return view_ != nullptr ? view_->Handle() : static_cast<DialogWindow*>(this); }

void ModalDialog::EndDialog(std::intptr_t result) {
  // EndDialog may be called again: the last result wins, but the view hears of the end only once.
  const bool first = !ended_;
  ended_ = true;
  result_ = result;
  if (first && view_ != nullptr) view_->DialogEnded();
}

void ModalDialog::SetCaption(std::string_view text) {
  caption_ = text;
  if (view_ != nullptr) view_->DialogChanged();
}

std::vector<int> ModalDialog::ControlIds() const {
  std::vector<int> ids;
  for (const DialogControl& control : template_.controls) {
    // A repeated id is listed once, in the order of its first appearance.
    if (std::find(ids.begin(), ids.end(), control.id) == ids.end()) ids.push_back(control.id);
  }
  return ids;
}

unsigned ModalDialog::Style(int controlId) const {
  const ControlState* state = StateOf(controlId);
  // An unknown id gives kStyleNone, so its bits read as unset.
  return state != nullptr ? state->style : kStyleNone;
}

bool ModalDialog::SetControlText(int controlId, std::string_view text) {
  ControlState* state = StateOf(controlId);
  if (state == nullptr) return false;
  // The old text is wiped before it is replaced.
  WipeText(state->text);
  state->text = text;
  Changed(IndexOf(controlId));
  return true;
}

std::string ModalDialog::ControlText(int controlId) const {
  const ControlState* state = StateOf(controlId);
  return state != nullptr ? state->text : std::string();
}

bool ModalDialog::SetPasswordMode(int controlId) {
  const int index = IndexOf(controlId);
  // Only edits take password mode.
  if (index == kNoItem || KindAt(index) != ControlKind::kEdit) return false;
  states_[static_cast<std::size_t>(index)].style |= kStylePassword;
  Changed(index);
  return true;
}

bool ModalDialog::EnableControl(int controlId, bool enable) {
  const int index = IndexOf(controlId);
  if (index == kNoItem) return false;
  // When the focused control is disabled, the focus moves to the next control that takes it
  // (wrapping) or to kNoItem, and the view is told.
  if (!enable && focus_ == index) {
    // The focus must not stay on a control that takes no input.
    states_[static_cast<std::size_t>(index)].style |= kStyleDisabled;
    focus_ = NextFocusable(index);
    if (view_ != nullptr) view_->FocusChanged(focus_);
  }
  unsigned& style = states_[static_cast<std::size_t>(index)].style;
  // Only the disabled bit changes; the other style bits stay.
  style = enable ? style & ~unsigned(kStyleDisabled) : style | kStyleDisabled;
  Changed(index);
  return true;
}

bool ModalDialog::IsControlEnabled(int controlId) const {
  const ControlState* state = StateOf(controlId);
  return state != nullptr && (state->style & kStyleDisabled) == 0;
}

bool ModalDialog::SetFocus(int controlId) {
  const int index = IndexOf(controlId);
  if (index == kNoItem) return false;
  // Unlike MoveFocus, any existing control can take the focus here, even a disabled one or a
  // static.
  focus_ = index;
  if (view_ != nullptr) view_->FocusChanged(index);
  return true;
}

int ModalDialog::FocusedControl() const {
  // 0 stands for no focus.
  return focus_ == kNoItem ? 0 : template_.controls[static_cast<std::size_t>(focus_)].id;
}

bool ModalDialog::CheckButton(int controlId, bool checked) {
  const int index = IndexOf(controlId);
  // Checking a radio button here leaves the rest of its group as they are, unlike Click on an auto
  // radio button.
  if (index == kNoItem || !IsButtonKind(KindAt(index))) return false;
  states_[static_cast<std::size_t>(index)].checked = checked;
  Changed(index);
  return true;
}

bool ModalDialog::IsButtonChecked(int controlId) const {
  const ControlState* state = StateOf(controlId);
  return state != nullptr && state->checked;
}

int ModalDialog::ListAddString(int listId, std::string_view text) {
  ControlState* list = ListOf(listId);
  if (list == nullptr) return kNoItem;
  auto place = list->items.end();
  // upper_bound puts a new item after equal ones. With "apple" and "Banana" present, "banana" goes
  // in at index 2. Unsorted lists always append.
  if ((list->style & kStyleSort) != 0) {
    place =
        std::upper_bound(list->items.begin(), list->items.end(), text,
                         [](std::string_view wanted, const ListItem& item) { return LessNoCase(wanted, item.text); });
  }
  const int index = static_cast<int>(place - list->items.begin());
  list->items.insert(place, ListItem{std::string(text), 0});
  // The selected item stays selected when an item goes in before it.
  if (list->selection != kNoItem && list->selection >= index) ++list->selection;
  Changed(IndexOf(listId));
  // The index where the item went, which the caller needs for item data.
  return index;
}

bool ModalDialog::ListClear(int listId) {
  ControlState* list = ListOf(listId);
  if (list == nullptr) return false;
  list->items.clear();
  // Clearing also drops the selection.
  list->selection = kNoItem;
  Changed(IndexOf(listId));
  return true;
}

int ModalDialog::ListCount(int listId) const {
  const ControlState* list = ListOf(listId);
  return list != nullptr ? static_cast<int>(list->items.size()) : 0;
}

std::string ModalDialog::ListItemText(int listId, int index) const {
  const ControlState* list = ListOf(listId);
  // An unknown list or an index out of range gives an empty text.
  if (list == nullptr || index < 0 || index >= static_cast<int>(list->items.size())) return {};
  return list->items[static_cast<std::size_t>(index)].text;
}

bool ModalDialog::ListSetSelection(int listId, int index) {
  ControlState* list = ListOf(listId);
  if (list == nullptr) return false;
  if (index < 0 || index >= static_cast<int>(list->items.size())) {
    // LB_SETCURSEL with an index out of range clears the selection and fails, except for -1.
    list->selection = kNoItem;
    Changed(IndexOf(listId));
    return index == kNoItem;
  }
  list->selection = index;
  Changed(IndexOf(listId));
  return true;
}

int ModalDialog::ListSelection(int listId) const {
  const ControlState* list = ListOf(listId);
  return list != nullptr ? list->selection : kNoItem;
}

bool ModalDialog::ListSetItemData(int listId, int index, std::intptr_t data) {
  ControlState* list = ListOf(listId);
  if (list == nullptr || index < 0 || index >= static_cast<int>(list->items.size())) return false;
  // The view is not told of data changes.
  list->items[static_cast<std::size_t>(index)].data = data;
  return true;
}

std::intptr_t ModalDialog::ListItemData(int listId, int index) const {
  const ControlState* list = ListOf(listId);
  // An unknown list or an index out of range gives kNoItem.
  if (list == nullptr || index < 0 || index >= static_cast<int>(list->items.size())) return kNoItem;
  return list->items[static_cast<std::size_t>(index)].data;
}

bool ModalDialog::ListSetHorizontalExtent(int listId, int pixels) {
  ControlState* list = ListOf(listId);
  if (list == nullptr) return false;
  // A negative extent is stored as 0.
  list->horizontalExtent = std::max(pixels, 0);
  Changed(IndexOf(listId));
  return true;
}

int ModalDialog::ListHorizontalExtent(int listId) const {
  const ControlState* list = ListOf(listId);
  return list != nullptr ? list->horizontalExtent : 0;
}

int ModalDialog::TextWidth(int controlId, std::string_view text) const {
  const int index = IndexOf(controlId);
  if (index == kNoItem) return 0;
  if (view_ != nullptr) return view_->TextWidth(index, text);
  // Without a view there are no fonts: every character is an average one.
  return static_cast<int>(text.size()) * kDefaultBaseUnits.x;
}

void ModalDialog::SetDialogFont(const DialogFont& font) {
  font_ = font;
  if (view_ != nullptr) view_->DialogChanged();
}

bool ModalDialog::SetControlFont(int controlId, const DialogFont& font) {
  ControlState* state = StateOf(controlId);
  if (state == nullptr) return false;
  state->font = font;
  Changed(IndexOf(controlId));
  return true;
}

void ModalDialog::CenterOnScreen() {
  // Centering drops any offset from earlier MoveBy calls; later moves add to it.
  placement_ = {true, 0, 0};
  if (view_ != nullptr) view_->DialogChanged();
}

void ModalDialog::MoveBy(int dx, int dy) {
  placement_.dx += dx;
  placement_.dy += dy;
  if (view_ != nullptr) view_->DialogChanged();
}

bool ModalDialog::Start() {
  started_ = true;
  // The procedure may end the dialog in its init. Start then returns false, and the dialog needs
  // no showing.
  procedure_.OnInitDialog(*this);
  return !ended_;
}

void ModalDialog::Type(int index, std::string_view text) {
  // Only an enabled edit that is not read-only takes typing.
  if (!TakesInput(index) || KindAt(index) != ControlKind::kEdit) return;
  ControlState& state = states_[static_cast<std::size_t>(index)];
  if ((state.style & kStyleReadOnly) != 0) return;
  const int id = template_.controls[static_cast<std::size_t>(index)].id;
  Record("type " + std::to_string(id));
  WipeText(state.text);
  // The whole text is replaced, not appended to, and the state changes before the procedure hears
  // of it, so ControlText read in OnCommand gives the new text.
  state.text = text;
  Changed(index);
  SendToProcedure(id, kEditChange);
}

void ModalDialog::Select(int index, int item) {
  if (!TakesInput(index) || KindAt(index) != ControlKind::kListBox) return;
  ControlState& list = states_[static_cast<std::size_t>(index)];
  // An item of kNoItem is allowed and clears the selection. The procedure hears of it only for
  // lists with kStyleNotify.
  if (item < kNoItem || item >= static_cast<int>(list.items.size())) return;
  const int id = template_.controls[static_cast<std::size_t>(index)].id;
  Record("select " + std::to_string(id) + " " + std::to_string(item));
  list.selection = item;
  Changed(index);
  if ((list.style & kStyleNotify) != 0) SendToProcedure(id, kListSelectionChange);
}

void ModalDialog::DoubleClick(int index, int item) {
  if (!TakesInput(index) || KindAt(index) != ControlKind::kListBox) return;
  ControlState& list = states_[static_cast<std::size_t>(index)];
  // A double-click needs a real item, so kNoItem is refused here.
  if (item < 0 || item >= static_cast<int>(list.items.size())) return;
  const int id = template_.controls[static_cast<std::size_t>(index)].id;
  Record("double-click " + std::to_string(id) + " " + std::to_string(item));
  list.selection = item;
  Changed(index);
  if ((list.style & kStyleNotify) != 0) SendToProcedure(id, kListDoubleClick);
}

void ModalDialog::Click(int index) {
  if (!TakesInput(index) || !IsButtonKind(KindAt(index))) return;
  const int id = template_.controls[static_cast<std::size_t>(index)].id;
  Record("click " + std::to_string(id));
  ControlState& state = states_[static_cast<std::size_t>(index)];
  // Only auto buttons change their own check: an auto radio button checks itself and unchecks its
  // group, and an auto check box toggles. Other buttons leave the check to the procedure, which
  // hears of every click.
  if ((state.style & kStyleAuto) != 0) {
    if (KindAt(index) == ControlKind::kRadioButton) {
      CheckInGroup(index);
    } else if (KindAt(index) == ControlKind::kCheckBox) {
      state.checked = !state.checked;
      Changed(index);
    }
  }
  SendToProcedure(id, kButtonClicked);
}

void ModalDialog::MoveFocus(int index) {
  // A focus move is neither recorded nor sent to the procedure or the view.
  if (!TakesFocus(index)) return;
  focus_ = index;
}

void ModalDialog::Close() {
  Record("close");
  // Closing reaches the procedure as a click on Cancel.
  SendToProcedure(kIdCancel, kButtonClicked);
}

void ModalDialog::SendCommand(int command, std::string_view word) {
  Record(std::string(word));
  SendToProcedure(command, kButtonClicked);
}

void ModalDialog::FillFirstEdit(std::string_view text) {
  const int index = FirstEdit();
  // No action word is recorded either.
  if (index == kNoItem) return;
  ControlState& state = states_[static_cast<std::size_t>(index)];
  WipeText(state.text);
  state.text = text;
  Changed(index);
}

void ModalDialog::Finish() {
  // If kIdCancel was already the last command and the procedure left the dialog open, it is not
  // sent again. An unstarted dialog gets no command at all.
  if (started_ && !ended_ && lastCommand_ != kIdCancel) SendToProcedure(kIdCancel, kButtonClicked);
  // Whatever remains open ends with result 0, so the view still hears DialogEnded.
  if (!ended_) EndDialog(0);
}

int ModalDialog::IndexOf(int controlId) const {
  const auto& controls = template_.controls;
  auto found = std::find_if(controls.begin(), controls.end(),
                            [controlId](const DialogControl& control) { return control.id == controlId; });
  // With duplicate ids, the first control in the template wins.
  return found != controls.end() ? static_cast<int>(found - controls.begin()) : kNoItem;
}

std::string ModalDialog::TextsOf(std::initializer_list<ControlKind> kinds, std::string_view separator) const {
  std::string texts;
  for (std::size_t i = 0; i < states_.size(); ++i) {
    if (std::find(kinds.begin(), kinds.end(), template_.controls[i].kind) == kinds.end()) continue;
    if (!texts.empty()) texts += separator;
    texts += states_[i].text;
  }
  return texts;
}

int ModalDialog::FirstEdit() const {
  for (std::size_t i = 0; i < states_.size(); ++i) {
    // Read-only edits are skipped, disabled ones are not.
    if (template_.controls[i].kind == ControlKind::kEdit && (states_[i].style & kStyleReadOnly) == 0) {
      return static_cast<int>(i);
    }
  }
  return kNoItem;
}

std::string ModalDialog::ActionWords() const {
  if (actions_.empty()) return "none";
  std::string words;
  for (const std::string& action : actions_) {
    if (!words.empty()) words += ", ";
    words += action;
  }
  return words;
}

ControlState* ModalDialog::StateOf(int controlId) {
  const int index = IndexOf(controlId);
  return index != kNoItem ? &states_[static_cast<std::size_t>(index)] : nullptr;
}

const ControlState* ModalDialog::StateOf(int controlId) const {
  // Delegates to the non-const lookup, which changes nothing.
  return const_cast<ModalDialog*>(this)->StateOf(controlId);
}

ControlState* ModalDialog::ListOf(int listId) {
  const int index = IndexOf(listId);
  if (index == kNoItem || KindAt(index) != ControlKind::kListBox) return nullptr;
  return &states_[static_cast<std::size_t>(index)];
}

const ControlState* ModalDialog::ListOf(int listId) const { return const_cast<ModalDialog*>(this)->ListOf(listId); }

bool ModalDialog::TakesInput(int index) const {
  // Nothing takes input once the dialog has ended, nor does an index out of range or a disabled
  // control.
  return !ended_ && index >= 0 && index < static_cast<int>(states_.size()) &&
         (states_[static_cast<std::size_t>(index)].style & kStyleDisabled) == 0;
}

bool ModalDialog::TakesFocus(int index) const {
  if (!TakesInput(index)) return false;
  const ControlKind kind = KindAt(index);
  // Statics and group boxes never take the focus, even when enabled.
  return kind != ControlKind::kStatic && kind != ControlKind::kGroupBox;
}

int ModalDialog::NextFocusable(int index) const {
  const int count = static_cast<int>(states_.size());
  for (int step = 1; step <= count; ++step) {
    // With 4 controls, index 3 tries 0, 1, 2 and then 3, which is skipped. Index kNoItem tries 0
    // to 3, so the constructor finds the first focusable control.
    const int candidate = (index + step + count) % count;
    if (candidate != index && TakesFocus(candidate)) return candidate;
  }
  return kNoItem;
}

void ModalDialog::CheckInGroup(int index) {
  const auto& controls = template_.controls;
  int first = index;
  while (first > 0 && (controls[static_cast<std::size_t>(first)].style & kStyleGroup) == 0) --first;
  for (int i = first; i < static_cast<int>(controls.size()); ++i) {
    if (i > first && (controls[static_cast<std::size_t>(i)].style & kStyleGroup) != 0) break;
    // Other kinds of control inside the group are left alone.
    if (KindAt(i) != ControlKind::kRadioButton) continue;
    states_[static_cast<std::size_t>(i)].checked = i == index;
    Changed(i);
  }
}

void ModalDialog::SendToProcedure(int command, int notification) {
  // The command is noted before the call, so Finish knows what was sent last even when the
  // procedure leaves the dialog open.
  lastCommand_ = command;
  procedure_.OnCommand(*this, command, notification);
}

void ModalDialog::Changed(int index) {
  // kNoItem comes from an unknown id and is not passed on.
  if (view_ != nullptr && index != kNoItem) view_->ControlChanged(index);
}

}  // namespace compat
