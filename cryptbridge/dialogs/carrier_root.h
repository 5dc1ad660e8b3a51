// The key carrier directory of a settings group as the root of the group's
// other paths: when the carrier changes, the paths that lie below the
// previous carrier move below the new one.
#pragma once

#include <array>
#include <string>

#include "compat/dialog_host.h"

namespace cryptbridge {

class CarrierRoot {
 public:
  // root: the carrier directory as it was last set.
  CarrierRoot(int carrierEdit, std::array<int, 2> fieldsBelow, std::string root);

  int CarrierEdit() const { return carrierEdit_; }

  // After the carrier field changed: every field below whose text begins
  // with the previous root and a separator gets each occurrence of that root
  // replaced by the new carrier (closing separators of both left out), and
  // the new carrier becomes the previous root.
  void Follow(compat::DialogWindow& dialog);

 private:
  int carrierEdit_;
  std::array<int, 2> fieldsBelow_;
  std::string root_;
};

}  // namespace cryptbridge
