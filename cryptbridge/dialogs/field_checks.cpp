/*
 * Checks a dialog's path fields against a table of FieldCheck rules when the dialog is confirmed.
 * CheckFields walks the rules in order and calls CheckField for each one. The first failure shows
 * an error box with its reason, moves the focus to that field and ends the walk, so the user sees
 * one problem at a time. On success the results come back in rule order, and callers index them by
 * position.
 */
#include "cryptbridge/dialogs/field_checks.h"

#include <filesystem>
#include <system_error>

#include "cryptbridge/dialogs/dialog_fields.h"
#include "cryptbridge/frame/error_texts.h"
#include "cryptbridge/frame/key_carrier_paths.h"
#include "cryptbridge/frame/provider_state.h"
#include "cryptbridge/resources/message_ids.h"
#include "winsupport/language.h"
#include "winsupport/path_helpers.h"
#include "winsupport/text_helpers.h"

namespace cryptbridge {
namespace {

bool IsThere(const std::string& path, PathKind kind) {
  if (kind == PathKind::kFile) return winsupport::FileExists(path);
  // A file system error, such as an unreachable drive, counts as no directory.
  std::error_code ignored;
  return std::filesystem::is_directory(winsupport::FileSystemName(path), ignored);
}

// Why the field failed: its message, and for a path that is not there a line naming it.
std::string FailureText(const FieldCheck& check, const std::string* missingPath) {
  std::string text = DialogText(check.failure);
  if (missingPath != nullptr && check.namesMissingPath) {
    const std::uint32_t notThere = check.kind == PathKind::kFile ? kMsgFileNotExist : kMsgDirectoryNotExist;
    text += '\n' + ProviderMessage(winsupport::CurrentLanguage(), notThere, missingPath->c_str());
  }
  return text;
}

// The field checked; nothing, with the reason in failure, when it fails.
std::optional<CheckedField> CheckField(const compat::DialogWindow& dialog, const FieldCheck& check,
                                       std::string& failure) {
  const std::string text = FieldText(dialog, check.edit);
  if (winsupport::IsBlank(text)) {
    // A blank optional field passes with both of its strings empty, so the caller stores an empty
    // value.
    if (!check.required) return CheckedField{};
    failure = FailureText(check, nullptr);
    return std::nullopt;
  }
  // The text is made absolute against the provider's base directory before it is tested, so a
  // relative text is looked up as resolved against that directory.
  CheckedField field{text, AbsoluteCarrierPath(text, Provider().baseDirectory)};
  if ((check.tokenPasses && IsTokenPath(field.path)) || IsThere(field.path, check.kind)) return field;
  failure = FailureText(check, &field.path);
  return std::nullopt;
}

}  // namespace

std::optional<std::vector<CheckedField>> CheckFields(compat::DialogWindow& dialog, std::span<const FieldCheck> checks) {
  std::vector<CheckedField> fields;
  for (const FieldCheck& check : checks) {
    std::string failure;
    std::optional<CheckedField> field = CheckField(dialog, check, failure);
    if (!field) {
      ShowErrorBox(dialog.Handle(), failure);
      dialog.SetFocus(check.edit);
      return std::nullopt;
    }
    fields.push_back(std::move(*field));
  }
  return fields;
}

}  // namespace cryptbridge
