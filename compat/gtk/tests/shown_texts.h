// What a module's dialog is expected to show on the desktop host: its
// caption and the texts of its controls, each whole; and what the transcript
// says the user did there.
#pragma once

#include <gtk/gtk.h>

#include <string>
#include <vector>

#include "scripted_dialogs.h"

namespace gtktest {

// A control's text as GTK holds it ("_Add" for "&Add"). The template's labels
// share one id, so kSomeLabel stands for any label of the window.
struct ControlText {
  int id;
  std::string text;
};
inline constexpr int kSomeLabel = -1;

// Expects the window to show the caption and each text, no label of it to be
// cut and no two controls to overlap; then saves its screenshot under the name.
void ExpectShows(GtkWindow* window, const std::string& caption, const std::vector<ControlText>& texts,
                 const std::string& screenshot);

// The transcript's lines from the one at first on, as "<kind>: <action> -> <result>".
std::vector<std::string> TranscriptFrom(const std::vector<testsupport::ShownDialog>& transcript, std::size_t first);

}  // namespace gtktest
