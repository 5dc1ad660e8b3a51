// The checks of path fields when a settings dialog is confirmed: whether a
// key carrier, trust directory, certificate or key is given and there.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "compat/dialog_host.h"

namespace cryptbridge {

enum class PathKind { kDirectory, kFile };

struct FieldCheck {
  int edit;
  PathKind kind;
  bool required;
  // A token path ("etoken:\" and the like) passes without the disk being asked.
  bool tokenPasses;
  // What the user is told when the field fails.
  std::uint32_t failure;
  // A given path that is not there is named on a line of its own under the failure.
  bool namesMissingPath;
};

struct CheckedField {
  std::string typed;  // the field's text; empty for a blank field
  std::string path;   // made absolute against the base directory, unless a token path
};

// The fields checked in order. At the first that fails an error box over the
// dialog says why, the focus goes to that field, and the answer is nothing.
std::optional<std::vector<CheckedField>> CheckFields(compat::DialogWindow& dialog, std::span<const FieldCheck> checks);

}  // namespace cryptbridge
