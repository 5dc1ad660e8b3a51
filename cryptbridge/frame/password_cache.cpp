/*
 * Keeps typed passwords in a process-wide vector keyed by kind and by name compared without case,
 * made on first use and released at unload. Every access takes the recursive provider mutex, which
 * lives here too. Passwords are cut to 1023 characters and names to 259, and each entry zeroes its
 * strings when destroyed.
 */
#include "cryptbridge/frame/password_cache.h"

#include <strings.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "compat/text1251.h"
#include "cryptbridge/frame/kept_objects.h"
#include "winsupport/error_buffer.h"

namespace cryptbridge {
namespace {

constexpr std::size_t kNameLimit = 259;
constexpr std::size_t kPasswordLimit = 1023;

struct PasswordCacheEntry {
  std::string name;
  int kind;
  std::string password;

  // Every copy the cache leaves behind, when it grows or goes, is overwritten.
  ~PasswordCacheEntry() {
    WipeText(name);
    WipeText(password);
  }
};

std::vector<PasswordCacheEntry>& Cache() {
  static auto& cache = KeptUntilUnload<std::vector<PasswordCacheEntry>>();
  return cache;
}

PasswordCacheEntry* Find(std::string_view name, int kind) {
  auto& cache = Cache();
  auto found = std::find_if(cache.begin(), cache.end(), [&](const PasswordCacheEntry& entry) {
    // Names compare without case, so "ETOKEN" and "eToken" of the same kind are one entry.
    return entry.kind == kind && compat::EqualsNoCase(entry.name, name);
  });
  return found == cache.end() ? nullptr : &*found;
}

}  // namespace

std::recursive_mutex& ProviderMutex() {
  static auto& mutex = KeptUntilUnload<std::recursive_mutex>();
  return mutex;
}

int CopyCachedPassword(std::string_view name, int kind, char* buffer, int size) {
  std::lock_guard lock(ProviderMutex());
  const PasswordCacheEntry* entry = Find(name, kind);
  if (entry == nullptr) return -1;
  winsupport::CopyText(buffer, size, entry->password);
  // The length is of the copy, so a password longer than size - 1 reports the cut length.
  return static_cast<int>(std::strlen(buffer));
}

void StorePassword(std::string_view name, int kind, std::string_view password) {
  std::lock_guard lock(ProviderMutex());
  password = password.substr(0, kPasswordLimit);
  // Looking up with the cut name keeps a long name from adding a second entry on every store.
  if (PasswordCacheEntry* entry = Find(name.substr(0, kNameLimit), kind)) {
    // The old characters are zeroed before the new ones are assigned over them.
    WipeText(entry->password);
    entry->password.assign(password);
    return;
  }
  Cache().push_back({std::string(name.substr(0, kNameLimit)), kind, std::string(password)});
}

bool HasCachedPassword(std::string_view name) {
  std::lock_guard lock(ProviderMutex());
  const auto& cache = Cache();
  return std::any_of(cache.begin(), cache.end(),
                     [&](const PasswordCacheEntry& entry) { return compat::EqualsNoCase(entry.name, name); });
}

void ClearPasswordCache() {
  std::lock_guard lock(ProviderMutex());
  // Swapping with an empty vector destroys every entry, wiping each, and gives back the capacity,
  // which clear would keep.
  std::vector<PasswordCacheEntry>().swap(Cache());
}

void WipeText(std::string& text) {
  // Zeroes the whole capacity, including leftovers of earlier longer contents; explicit_bzero is
  // kept even though the text is cleared right after.
  explicit_bzero(text.data(), text.capacity());
  text.clear();
}

}  // namespace cryptbridge
