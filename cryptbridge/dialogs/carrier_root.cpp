/*
 * Moves a settings group's dependent path fields along with its key carrier directory as the user
 * edits it. CarrierRoot holds the carrier text as last seen. Follow runs after each carrier
 * change: it rewrites the fields that lie below that text, then records the new carrier, so each
 * call compares against the one before it.
 */
#include "cryptbridge/dialogs/carrier_root.h"

#include <string_view>

#include "cryptbridge/dialogs/dialog_fields.h"
#include "winsupport/text_helpers.h"

namespace cryptbridge {
namespace {

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

std::string_view WithoutClosingSeparators(std::string_view path) {
  while (!path.empty() && IsSeparator(path.back())) path.remove_suffix(1);
  return path;
}

bool LiesBelow(std::string_view path, std::string_view root) {
  // Example: the root "C:\keys" takes in "C:\keys\ca", but neither "C:\keysets" nor "C:\keys"
  // itself.
  return path.size() > root.size() && path.starts_with(root) && IsSeparator(path[root.size()]);
}

}  // namespace

CarrierRoot::CarrierRoot(int carrierEdit, std::array<int, 2> fieldsBelow, std::string root)
    : carrierEdit_(carrierEdit), fieldsBelow_(fieldsBelow), root_(std::move(root)) {}

void CarrierRoot::Follow(compat::DialogWindow& dialog) {
  const std::string carrier = FieldText(dialog, carrierEdit_);
  const std::string_view oldRoot = WithoutClosingSeparators(root_);
  const std::string_view newRoot = WithoutClosingSeparators(carrier);
  // A root of separators only would lie above every absolute path.
  if (!oldRoot.empty()) {
    for (int field : fieldsBelow_) {
      std::string text = FieldText(dialog, field);
      if (!LiesBelow(text, oldRoot)) continue;
      winsupport::ReplaceAll(text, oldRoot, newRoot);
      SetFieldText(dialog, field, text);
    }
  }
  root_ = carrier;
}

}  // namespace cryptbridge
