/*
 * Checks a shown dialog against its expected caption and control texts, and checks its layout: no
 * label cut and no two controls overlapping. It then saves the dialog's screenshot. It also turns
 * the transcript's entries into one-line strings that tests can compare as a list.
 */
#include "shown_texts.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "widget_tree.h"

namespace gtktest {

void ExpectShows(GtkWindow* window, const std::string& caption, const std::vector<ControlText>& texts,
                 const std::string& screenshot) {
  EXPECT_EQ(gtk_window_get_title(window), caption);
  const std::vector<std::string> labels = LabelTexts(GTK_WIDGET(window));
  for (const ControlText& control : texts) {
    // Matched against every label of the window, so neither the order nor the count of equal
    // labels is checked.
    if (control.id == kSomeLabel) {
      EXPECT_THAT(labels, testing::Contains(control.text));
    } else {
      EXPECT_EQ(ControlLabel(window, control.id), control.text) << "control " << control.id;
    }
  }
  // Checked on the whole window, so a cut label is reported even when no expected text names it.
  EXPECT_FALSE(IsCut(GTK_WIDGET(window))) << "a label of \"" << caption << "\" is cut";
  EXPECT_EQ(OverlappingControls(window), std::vector<std::string>()) << caption;
  SaveScreenshot(window, screenshot);
}

std::vector<std::string> TranscriptFrom(const std::vector<testsupport::ShownDialog>& transcript, std::size_t first) {
  std::vector<std::string> lines;
  // A first at or beyond the transcript's size gives an empty list.
  for (std::size_t i = first; i < transcript.size(); ++i) {
    lines.push_back(transcript[i].kind + ": " + transcript[i].action + " -> " + transcript[i].result);
  }
  return lines;
}

}  // namespace gtktest
