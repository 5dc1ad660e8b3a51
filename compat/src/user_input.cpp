/*
 * Translates a UserAction into its transcript word and its dialog command, and erases texts that
 * may hold a password.
 */
#include "user_input.h"

#include <string.h>

#include <array>
#include <utility>

#include "compat/dialog_host.h"

namespace compat {
namespace {

constexpr std::array<std::pair<UserAction, std::string_view>, 6> kWords{{
    {UserAction::kNone, "none"},
    {UserAction::kOk, "ok"},
    {UserAction::kCancel, "cancel"},
    {UserAction::kYes, "yes"},
    {UserAction::kNo, "no"},
    {UserAction::kChosen, "choose"},
}};

}  // namespace

std::string_view WordOf(UserAction action) {
  for (const auto& [named, word] : kWords) {
    if (named == action) return word;
  }
  // Values outside the table also read as "none".
  return "none";
}

int CommandOf(UserAction action) {
  switch (action) {
    case UserAction::kOk:
    case UserAction::kChosen:
      return kIdOk;
    case UserAction::kYes:
      return kIdYes;
    case UserAction::kNo:
      return kIdNo;
    case UserAction::kCancel:
    case UserAction::kNone:
      break;
  }
  // kCancel, kNone and any value not listed above all end as kIdCancel.
  return kIdCancel;
}

void WipeText(std::string& text) {
  // explicit_bzero zeroes the bytes without being dropped as a dead store; clear() then empties
  // the string.
  explicit_bzero(text.data(), text.size());
  text.clear();
}

}  // namespace compat
