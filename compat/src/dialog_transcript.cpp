/*
 * Appends one tab-separated line per dialog, message box or chooser to the transcript file the
 * environment names, and writes nothing when none is named. Each line starts with a kind word,
 * followed by fields converted from CP1251 to UTF-8 and escaped so that no text can split a field
 * or a line. File and folder chooser lines have the same seven fields, so a reader can treat them
 * alike.
 */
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
  // Escaping runs on the UTF-8 text, and the backslash is doubled as well, so a real tab (written
  // as \t) and a typed backslash followed by t (written as \\t) stay distinct. Carriage returns
  // are dropped.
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
  const int edit = dialog.FirstEdit();
  // An absent or read-only edit is written as "-", so this field is never empty.
  if (edit == kNoItem) return "-";
  return (dialog.Control(edit).style & kStylePassword) != 0 ? "password" : "edit";
}

// A chooser's filters as "description|pattern" pairs.
std::string FiltersOf(const std::vector<FileFilter>& filters) {
  std::string text;
  for (const FileFilter& filter : filters) {
    if (!text.empty()) text += " | ";
    text += filter.description + "|" + filter.pattern;
  }
  return text;
}

std::string ChosenPath(const Chosen& chosen) {
  // Without a choice the path field stays empty.
  return chosen.action == UserAction::kChosen ? Field(chosen.choice.path) : std::string();
}

}  // namespace

void RecordDialog(const ModalDialog& dialog) {
  Record(Line({"dialog " + std::to_string(dialog.id()), Field(dialog.Caption()),
               Field(dialog.TextsOf({ControlKind::kStatic}, " | ")),
               Field(dialog.TextsOf({ControlKind::kDefaultButton, ControlKind::kButton}, " | ")), EditMode(dialog),
               dialog.ActionWords(), std::to_string(dialog.result())}));
}

void RecordMessageBox(const BoxRequest& box, UserAction action, int answer) {
  const std::string_view icon = IconWord(box.icon);
  // An empty icon word becomes "-" for the same reason.
  Record(Line({"message-box", Field(box.caption), Field(box.text), ButtonsWord(box.buttons), icon.empty() ? "-" : icon,
               WordOf(action), AnswerWord(answer)}));
}

void RecordFileChooser(const FileChooserRequest& request, const Chosen& chosen) {
  // Directory and name are joined with '/' only when both are present: "/tmp" and "a.txt" give
  // "/tmp/a.txt", while an empty directory leaves just "a.txt".
  const std::string initial = request.initialDirectory.empty() || request.initialName.empty()
                                  ? request.initialDirectory + request.initialName
                                  : request.initialDirectory + "/" + request.initialName;
  Record(Line({request.save ? "save-file" : "open-file", Field(request.title), Field(initial),
               Field(FiltersOf(request.filters)), std::to_string(request.filterIndex), WordOf(chosen.action),
               ChosenPath(chosen)}));
}

void RecordFolderChooser(const FolderChooserRequest& request, const Chosen& chosen) {
  // Folders have no filters and no filter index, so those two fields are "-", and the line keeps
  // the column count of the file chooser lines.
  Record(Line({"folder", Field(request.title), Field(request.initialFolder), "-", "-", WordOf(chosen.action),
               ChosenPath(chosen)}));
}

}  // namespace compat
