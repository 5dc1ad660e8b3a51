/*
 * Keeps the set of live context addresses under one mutex. A pointer counts as a context only
 * while it is in the set, and its tag is read only after membership is confirmed.
 */
#include "cryptbridge/contexts/context_registry.h"

#include <mutex>
#include <unordered_set>

#include "cryptbridge/frame/kept_objects.h"

namespace cryptbridge {
namespace {

std::mutex registryMutex;

std::unordered_set<const void*>& Live() {
  static auto& live = KeptUntilUnload<std::unordered_set<const void*>>();
  return live;
}

// The caller must hold registryMutex; the public functions lock it and then call this.
std::int32_t LiveContextKindLocked(const void* context) {
  if (context == nullptr || !Live().contains(context)) return 0;
  return static_cast<const ContextHeader*>(context)->tag;
}

}  // namespace

void RegisterContext(const void* context) {
  std::lock_guard lock(registryMutex);
  Live().insert(context);
}

void UnregisterContext(const void* context) {
  std::lock_guard lock(registryMutex);
  Live().erase(context);
}

std::int32_t LiveContextKind(const void* context) {
  std::lock_guard lock(registryMutex);
  return LiveContextKindLocked(context);
}

MessageContext* AsMessageContext(void* context) {
  return LiveContextKind(context) == kMessageContextTag ? static_cast<MessageContext*>(context) : nullptr;
}

// The check and the erase happen under one lock, so of concurrent takers only the first finds the
// context registered.
MessageContext* TakeMessageContext(void* context) {
  std::lock_guard lock(registryMutex);
  if (LiveContextKindLocked(context) != kMessageContextTag) return nullptr;
  Live().erase(context);
  return static_cast<MessageContext*>(context);
}

winsupport::Language ContextLanguage(const ContextHeader& context) {
  return {context.primaryLanguage, context.subLanguage, context.resourceSubLanguage};
}

}  // namespace cryptbridge
