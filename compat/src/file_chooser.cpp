/*
 * Runs a file or folder chooser on the host picked for choosers, with hooks ignored, and records
 * the request and its outcome in the transcript before returning. With no host the outcome is an
 * empty Chosen whose action is kNone, so it is recorded and returns nothing, as every action but
 * kChosen does.
 */
#include "compat/file_chooser.h"

#include "dialog_hosts.h"
#include "dialog_transcript.h"

namespace compat {

std::optional<FileChoice> ChooseFile(const FileChooserRequest& request) {
  const std::unique_ptr<DialogHost> host = ChooseDialogHost(HostRequest::kChooser, ControlLibrary::kIgnore);
  Chosen chosen = host ? host->ChooseFile(request) : Chosen{};
  RecordFileChooser(request, chosen);
  if (chosen.action != UserAction::kChosen) return std::nullopt;
  return std::move(chosen.choice);
}

std::optional<std::string> ChooseFolder(const FolderChooserRequest& request) {
  const std::unique_ptr<DialogHost> host = ChooseDialogHost(HostRequest::kChooser, ControlLibrary::kIgnore);
  Chosen chosen = host ? host->ChooseFolder(request) : Chosen{};
  RecordFolderChooser(request, chosen);
  if (chosen.action != UserAction::kChosen) return std::nullopt;
  return std::move(chosen.choice.path);
}

}  // namespace compat
