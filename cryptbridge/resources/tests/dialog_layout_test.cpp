// The layout of the provider's dialog templates, which every host lays out
// from their dialog units: controls inside their dialog, none over another,
// the same places in both languages, and room for each text.
#include <gtest/gtest.h>

#include <map>
#include <string_view>

#include "compat/text1251.h"
#include "winsupport/own_module.h"

namespace {

using compat::ControlKind;
using compat::DialogControl;
using compat::DialogRect;
using compat::DialogTemplate;

bool Inside(const DialogRect& inner, const DialogRect& outer) {
  return inner.x >= 0 && inner.y >= 0 && inner.x + inner.width <= outer.width && inner.y + inner.height <= outer.height;
}

bool Overlap(const DialogRect& a, const DialogRect& b) {
  return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

// Labels may lie within a group's frame; everything else takes input and needs a place of its own.
bool TakesInput(const DialogControl& control) {
  return control.kind != ControlKind::kStatic && control.kind != ControlKind::kGroupBox;
}

// The width of a text at the font's average character width, which is four
// horizontal dialog units by their definition; "&" marks a mnemonic.
int TextWidth(std::string_view utf8) {
  int characters = 0;
  for (char c : compat::Utf8ToCp1251(utf8)) characters += c != '&';
  return characters * 4;
}

const std::vector<DialogTemplate>& Dialogs() { return winsupport::OwnResources().dialogs; }

TEST(DialogLayout, ControlsLieInsideTheirDialogAndNoneOverAnother) {
  for (const DialogTemplate& dialog : Dialogs()) {
    SCOPED_TRACE(::testing::Message() << dialog.id << " in " << dialog.language);
    for (std::size_t i = 0; i < dialog.controls.size(); ++i) {
      const DialogControl& control = dialog.controls[i];
      EXPECT_TRUE(Inside(control.rect, dialog.rect)) << control.id << " " << control.text;
      for (std::size_t j = i + 1; j < dialog.controls.size(); ++j) {
        const DialogControl& other = dialog.controls[j];
        if (TakesInput(control) && TakesInput(other)) {
          EXPECT_FALSE(Overlap(control.rect, other.rect)) << control.id << " and " << other.id;
        }
      }
    }
  }
}

TEST(DialogLayout, EachTextHasRoomInItsControl) {
  for (const DialogTemplate& dialog : Dialogs()) {
    SCOPED_TRACE(::testing::Message() << dialog.id << " in " << dialog.language);
    for (const DialogControl& control : dialog.controls) {
      // A group's title stands on its frame, a button's text within its edges.
      const int margin = control.kind == ControlKind::kGroupBox ? 12 : control.kind == ControlKind::kStatic ? 0 : 4;
      EXPECT_LE(TextWidth(control.text) + margin, control.rect.width) << control.text;
    }
  }
}

TEST(DialogLayout, BothLanguagesPlaceTheSameControlsAlike) {
  std::map<int, std::vector<const DialogTemplate*>> byId;
  for (const DialogTemplate& dialog : Dialogs()) byId[dialog.id].push_back(&dialog);
  for (const auto& [id, translations] : byId) {
    SCOPED_TRACE(id);
    ASSERT_EQ(translations.size(), 2u);
    const DialogTemplate& english = *translations[0];
    const DialogTemplate& russian = *translations[1];
    EXPECT_NE(english.language, russian.language);
    EXPECT_EQ(english.rect, russian.rect);
    ASSERT_EQ(english.controls.size(), russian.controls.size());
    for (std::size_t i = 0; i < english.controls.size(); ++i) {
      EXPECT_EQ(english.controls[i].id, russian.controls[i].id);
      EXPECT_EQ(english.controls[i].kind, russian.controls[i].kind);
      EXPECT_EQ(english.controls[i].rect, russian.controls[i].rect);
      EXPECT_EQ(english.controls[i].style, russian.controls[i].style);
    }
  }
}

}  // namespace
