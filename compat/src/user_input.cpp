#include "user_input.h"

#include <string.h>

#include <array>
#include <utility>

#include "compat/dialog_host.h"

namespace compat {
namespace {

constexpr std::array<std::pair<UserAction, std::string_view>, 5> kWords{{
    {UserAction::kNone, "none"},
    {UserAction::kOk, "ok"},
    {UserAction::kCancel, "cancel"},
    {UserAction::kYes, "yes"},
    {UserAction::kNo, "no"},
}};

}  // namespace

std::string_view WordOf(UserAction action) {
  for (const auto& [named, word] : kWords) {
    if (named == action) return word;
  }
  return "none";
}

UserAction ActionOfWord(std::string_view word) {
  for (const auto& [action, named] : kWords) {
    if (named == word) return action;
  }
  return UserAction::kNone;
}

int CommandOf(UserAction action) {
  switch (action) {
    case UserAction::kOk:
      return kIdOk;
    case UserAction::kYes:
      return kIdYes;
    case UserAction::kNo:
      return kIdNo;
    case UserAction::kCancel:
    case UserAction::kNone:
      break;
  }
  return kIdCancel;
}

void WipeText(std::string& text) {
  explicit_bzero(text.data(), text.size());
  text.clear();
}

}  // namespace compat
