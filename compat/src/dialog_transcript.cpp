#include "dialog_transcript.h"

#include <initializer_list>
#include <string>

#include "compat/dialog_script.h"
#include "compat/text1251.h"
#include "script_file.h"

namespace compat {
namespace {

// A field of the line: UTF-8, with what would break the line or its fields escaped.
std::string Field(std::string_view cp1251) {
  std::string field;
  for (char c : Cp1251ToUtf8(cp1251)) {
    if (c == '\\')
      field += "\\\\";
    else if (c == '\t')
      field += "\\t";
    else if (c == '\n')
      field += "\\n";
    else if (c != '\r')
      field += c;
  }
  return field;
}

std::string Line(std::initializer_list<std::string_view> fields) {
  std::string line;
  for (std::string_view field : fields) {
    if (!line.empty()) line += '\t';
    line += field;
  }
  return line;
}

void Record(const std::string& line) {
  if (auto path = FileNamedBy(kDialogTranscriptVariable)) AppendLine(*path, line);
}

std::string_view EditMode(const ModalDialog& dialog) {
  const ModalDialog::Control* edit = dialog.FirstEdit();
  if (edit == nullptr) return "-";
  return edit->password ? "password" : "edit";
}

}  // namespace

void RecordDialog(const ModalDialog& dialog, UserAction action) {
  Record(Line({"dialog " + std::to_string(dialog.id()), Field(dialog.caption()),
               Field(dialog.TextsOf({ControlKind::kStatic}, " | ")),
               Field(dialog.TextsOf({ControlKind::kDefaultButton, ControlKind::kButton}, " | ")), EditMode(dialog),
               WordOf(action), std::to_string(dialog.result())}));
}

void RecordMessageBox(const BoxRequest& box, UserAction action, int answer) {
  const std::string_view icon = IconWord(box.icon);
  Record(Line({"message-box", Field(box.caption), Field(box.text), ButtonsWord(box.buttons), icon.empty() ? "-" : icon,
               WordOf(action), AnswerWord(answer)}));
}

}  // namespace compat
