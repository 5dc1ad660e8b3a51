// Dialog templates as data: what a dialog resource of a Windows module holds.
// Kinds follow the resource script's control statements (LTEXT, GROUPBOX,
// EDITTEXT, LISTBOX, PUSHBUTTON, DEFPUSHBUTTON, RADIOBUTTON, CHECKBOX), styles
// the style flags the hosts honour, and positions and sizes are dialog units,
// which a host turns into pixels by the font's base units (DialogUnitsToPixels).
//
// A template reads like its resource script:
//   DialogTemplate{1001, kLanguageEnglish, "Add new crypto provider", {0, 0, 250, 180},
//     {{-1, ControlKind::kGroupBox, "Name", {7, 7, 236, 28}},
//      {1009, ControlKind::kEdit, "", {14, 17, 222, 12}},
//      {1008, ControlKind::kEdit, "", {14, 47, 222, 12}, kStyleReadOnly},
//      {1, ControlKind::kDefaultButton, "&Add", {132, 160, 50, 14}},
//      {2, ControlKind::kButton, "&Cancel", {193, 160, 50, 14}}}};
#pragma once

#include <string_view>
#include <vector>

#include "compat/resources.h"

namespace compat {

// A rectangle in dialog units: a horizontal unit is a quarter of the font's
// average character width, a vertical unit an eighth of its height.
struct DialogRect {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;

  bool operator==(const DialogRect&) const = default;
};

// The font's base units in pixels: its average character width and its height.
struct DialogBaseUnits {
  int x;
  int y;
};

// The base units of the dialog font (8 point "MS Shell Dlg") at 96 dots per inch;
// a host without fonts measures with them too.
inline constexpr DialogBaseUnits kDefaultBaseUnits{6, 13};

// A rectangle in pixels of a font with those base units (MapDialogRect).
constexpr DialogRect DialogUnitsToPixels(const DialogRect& units, DialogBaseUnits base) {
  return {units.x * base.x / 4, units.y * base.y / 8, units.width * base.x / 4, units.height * base.y / 8};
}

enum class ControlKind {
  kStatic,         // LTEXT: a label
  kGroupBox,       // GROUPBOX: a frame with a title around other controls
  kEdit,           // EDITTEXT
  kListBox,        // LISTBOX
  kButton,         // PUSHBUTTON
  kDefaultButton,  // DEFPUSHBUTTON: pressed by Enter
  kRadioButton,    // RADIOBUTTON: one of the group that starts at the previous kStyleGroup control
  kCheckBox,       // CHECKBOX
};

// Style flags of a control.
enum ControlStyle : unsigned {
  kStyleNone = 0,
  kStylePassword = 1u << 0,          // ES_PASSWORD: the edit hides what is typed
  kStyleReadOnly = 1u << 1,          // ES_READONLY: the edit shows its text but takes no typing
  kStyleMultiLine = 1u << 2,         // ES_MULTILINE
  kStyleDisabled = 1u << 3,          // WS_DISABLED: the control starts disabled
  kStyleGroup = 1u << 4,             // WS_GROUP: the control starts a group (of radio buttons)
  kStyleSort = 1u << 5,              // LBS_SORT: the list keeps its items sorted, without regard to case
  kStyleNotify = 1u << 6,            // LBS_NOTIFY: the list tells its procedure of selections and double clicks
  kStyleHorizontalScroll = 1u << 7,  // WS_HSCROLL: the list scrolls sideways over its horizontal extent
  // BS_AUTORADIOBUTTON, BS_AUTOCHECKBOX: a click checks the button (and unchecks
  // the rest of its radio group) before the procedure hears of it; without it
  // the procedure sets the state itself.
  kStyleAuto = 1u << 8,
};

constexpr unsigned operator|(ControlStyle a, ControlStyle b) { return unsigned(a) | unsigned(b); }

// One control of a template. Texts are UTF-8 source text; an "&" marks the
// next letter as the control's mnemonic ("&&" is a plain "&"). Several labels
// may share the id -1 (IDC_STATIC).
struct DialogControl {
  int id;
  ControlKind kind;
  std::string_view text;
  DialogRect rect{};
  unsigned style = kStyleNone;
};

// The dialog's font (the FONT statement): face and size in points.
struct DialogFont {
  std::string_view face = "MS Shell Dlg";
  int pointSize = 8;

  bool operator==(const DialogFont&) const = default;
};

// DEFAULT_GUI_FONT: what password edits keep when a dialog gets a font of its own.
inline constexpr DialogFont kDefaultGuiFont{};

struct DialogTemplate {
  int id;
  LanguageId language;
  std::string_view caption;
  // The dialog's position (relative to its owner's client area, as in the
  // resource) and the size of its client area.
  DialogRect rect;
  std::vector<DialogControl> controls;
  DialogFont font{};
};

}  // namespace compat
