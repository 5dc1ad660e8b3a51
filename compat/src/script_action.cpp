/*
 * Parses one UTF-8 script line into a ScriptAction. The first word picks the verb from kVerbs, and
 * ParseArguments reads that verb's numbers and text, converting any text to Windows-1251. A line
 * whose arguments are missing, malformed or in excess yields a default kUnknown action. Answer
 * maps the four answer verbs to buttons.
 */
#include "script_action.h"

#include <array>
#include <charconv>
#include <utility>

#include "compat/text1251.h"

namespace compat {
namespace {

// "choose" and "choose-filter" share kChoose; ParseArguments tells them apart by the word itself.
constexpr std::array<std::pair<ScriptVerb, std::string_view>, 11> kVerbs{{
    {ScriptVerb::kOk, "ok"},
    {ScriptVerb::kCancel, "cancel"},
    {ScriptVerb::kYes, "yes"},
    {ScriptVerb::kNo, "no"},
    {ScriptVerb::kType, "type"},
    {ScriptVerb::kSelect, "select"},
    {ScriptVerb::kDoubleClick, "double-click"},
    {ScriptVerb::kClick, "click"},
    {ScriptVerb::kClose, "close"},
    {ScriptVerb::kChoose, "choose"},
    {ScriptVerb::kChoose, "choose-filter"},
}};

// Takes the word up to the next blank off the front of rest.
std::string_view NextWord(std::string_view& rest) {
  const std::size_t space = rest.find(' ');
  const std::string_view word = rest.substr(0, space);
  // Without a blank the whole rest is the word and rest becomes empty; two blanks in a row give an
  // empty word.
  rest = space == std::string_view::npos ? std::string_view() : rest.substr(space + 1);
  return word;
}

bool NextNumber(std::string_view& rest, int& number) {
  const std::string_view word = NextWord(rest);
  const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), number);
  // An empty word fails, and so does one with trailing characters such as "3x"; "+3" fails too,
  // since from_chars takes no plus sign.
  return error == std::errc() && end == word.data() + word.size() && !word.empty();
}

ScriptVerb VerbOf(std::string_view word) {
  for (const auto& [verb, named] : kVerbs) {
    if (named == word) return verb;
  }
  return ScriptVerb::kUnknown;
}

// The arguments of the verb from rest; false when they are not all there.
bool ParseArguments(std::string_view verbWord, std::string_view rest, bool hasRest, ScriptAction& action) {
  switch (action.verb) {
    case ScriptVerb::kOk:
      // hasRest is what separates "ok", which leaves text unset, from "ok ", which sets it to an
      // empty string.
      if (hasRest) action.text = Utf8ToCp1251(rest);
      return true;
    case ScriptVerb::kCancel:
    case ScriptVerb::kYes:
    case ScriptVerb::kNo:
    case ScriptVerb::kClose:
      return true;
    case ScriptVerb::kType:
      if (!NextNumber(rest, action.control)) return false;
      // The text may be empty or contain blanks: "type 5 a b" types "a b" into control 5.
      action.text = Utf8ToCp1251(rest);
      return true;
    case ScriptVerb::kSelect:
    case ScriptVerb::kDoubleClick:
      return NextNumber(rest, action.control) && NextNumber(rest, action.item) && rest.empty();
    case ScriptVerb::kClick:
      return NextNumber(rest, action.control) && rest.empty();
    case ScriptVerb::kChoose:
      // For choose-filter the index must be at least 1: "choose-filter 2 /tmp/x" sets filterIndex
      // 2 and the path "/tmp/x". Plain choose leaves filterIndex at 0.
      if (verbWord == "choose-filter" && (!NextNumber(rest, action.filterIndex) || action.filterIndex < 1))
        return false;
      if (rest.empty()) return false;
      action.text = Utf8ToCp1251(rest);
      return true;
    case ScriptVerb::kUnknown:
      break;
  }
  return false;
}

}  // namespace

UserAction ScriptAction::Answer() const {
  switch (verb) {
    case ScriptVerb::kOk:
      return UserAction::kOk;
    case ScriptVerb::kCancel:
      return UserAction::kCancel;
    case ScriptVerb::kYes:
      return UserAction::kYes;
    case ScriptVerb::kNo:
      return UserAction::kNo;
    default:
      return UserAction::kNone;
  }
}

ScriptAction ParseScriptAction(std::string_view line) {
  // This is checked on the whole line, because after NextWord the rest is empty for both "ok" and
  // "ok ".
  const bool hasRest = line.find(' ') != std::string_view::npos;
  std::string_view rest = line;
  const std::string_view verbWord = NextWord(rest);
  ScriptAction action;
  action.verb = VerbOf(verbWord);
  if (!ParseArguments(verbWord, rest, hasRest, action)) return ScriptAction();
  return action;
}

}  // namespace compat
