// Control texts with "&" mnemonics as GTK labels.
#include "mnemonics.h"

#include <gtest/gtest.h>

namespace {

TEST(MnemonicLabels, TurnWindowsMarksIntoGtkMarks) {
  struct Case {
    const char* cp1251;
    const char* label;
  };
  const Case cases[] = {
      {"&Add new", "_Add new"},
      {"Save && exit", "Save & exit"},
      {"key_file", "key__file"},
      {"Trailing &", "Trailing "},
      {"...", "..."},
      {"&\xC2\xFB\xE1\xF0\xE0\xF2\xFC", "_Выбрать"},  // Windows-1251 in, UTF-8 out
  };
  for (const Case& c : cases) EXPECT_EQ(gtkhost::MnemonicLabelOf(c.cp1251), c.label) << c.cp1251;
}

}  // namespace
