#include "modal_dialog.h"

#include <algorithm>

#include "compat/text1251.h"

namespace compat {

ModalDialog::ModalDialog(const DialogTemplate& dialog) : id_(dialog.id), caption_(Utf8ToCp1251(dialog.caption)) {
  for (const DialogControl& control : dialog.controls) {
    controls_.push_back({control.id, control.kind, Utf8ToCp1251(control.text)});
  }
}

ModalDialog::~ModalDialog() {
  for (Control& control : controls_) WipeText(control.text);
}

void ModalDialog::EndDialog(std::intptr_t result) {
  ended_ = true;
  result_ = result;
}

void ModalDialog::SetCaption(std::string_view text) { caption_ = text; }

bool ModalDialog::SetControlText(int controlId, std::string_view text) {
  Control* control = Find(controlId);
  if (control == nullptr) return false;
  WipeText(control->text);
  control->text = text;
  return true;
}

std::string ModalDialog::ControlText(int controlId) const {
  const Control* control = Find(controlId);
  return control != nullptr ? control->text : std::string();
}

bool ModalDialog::SetPasswordMode(int controlId) {
  Control* control = Find(controlId);
  if (control == nullptr || control->kind != ControlKind::kEdit) return false;
  control->password = true;
  return true;
}

std::string ModalDialog::TextsOf(std::initializer_list<ControlKind> kinds, std::string_view separator) const {
  std::string texts;
  for (const Control& control : controls_) {
    if (std::find(kinds.begin(), kinds.end(), control.kind) == kinds.end()) continue;
    if (!texts.empty()) texts += separator;
    texts += control.text;
  }
  return texts;
}

ModalDialog::Control* ModalDialog::FirstEdit() {
  auto found = std::find_if(controls_.begin(), controls_.end(),
                            [](const Control& control) { return control.kind == ControlKind::kEdit; });
  return found != controls_.end() ? &*found : nullptr;
}

const ModalDialog::Control* ModalDialog::FirstEdit() const { return const_cast<ModalDialog*>(this)->FirstEdit(); }

ModalDialog::Control* ModalDialog::Find(int controlId) {
  auto found = std::find_if(controls_.begin(), controls_.end(),
                            [controlId](const Control& control) { return control.id == controlId; });
  return found != controls_.end() ? &*found : nullptr;
}

const ModalDialog::Control* ModalDialog::Find(int controlId) const {
  return const_cast<ModalDialog*>(this)->Find(controlId);
}

UserAction ApplyInput(ModalDialog& dialog, DialogProcedure& procedure, const UserInput& input) {
  if (input.typed) {
    if (ModalDialog::Control* edit = dialog.FirstEdit()) {
      WipeText(edit->text);
      edit->text = *input.typed;
    }
  }
  const int command = CommandOf(input.action);
  procedure.OnCommand(dialog, command, 0);
  if (!dialog.ended() && command != kIdCancel) procedure.OnCommand(dialog, kIdCancel, 0);
  if (!dialog.ended()) dialog.EndDialog(0);
  return input.action;
}

}  // namespace compat
