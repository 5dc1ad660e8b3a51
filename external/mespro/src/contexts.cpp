/*
 * Gives each context kind one function-local static registry, created on first use, and looks up
 * check results by index.
 */
#include "contexts.h"

namespace mespro {

HandleRegistry<SignContext>& SignContexts() {
  static HandleRegistry<SignContext> registry;
  return registry;
}

HandleRegistry<CipherContext>& CipherContexts() {
  static HandleRegistry<CipherContext> registry;
  return registry;
}

HandleRegistry<MessageContext>& MessageContexts() {
  static HandleRegistry<MessageContext> registry;
  return registry;
}

// Checked at both ends: with two results, an index of 2 or -1 throws kIndexPastEnd.
const SignatureResult& ResultAt(const SignContext& context, int index) {
  if (index < 0 || static_cast<std::size_t>(index) >= context.results.size()) Fail(status::kIndexPastEnd);
  return context.results[static_cast<std::size_t>(index)];
}

}  // namespace mespro
